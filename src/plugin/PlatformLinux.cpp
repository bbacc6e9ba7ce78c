// Process attach and detach on Linux: the loader needs nothing from the plug-in. The
// processor and the static tables are destroyed by the C++ runtime when the library is
// unloaded. The Windows build supplies DllMain in its own platform file instead.
namespace grouper {
// Present so that the platform layer is one translation unit on every platform.
[[maybe_unused]] constexpr bool kPlatformNeedsAttachHook = false;
}  // namespace grouper

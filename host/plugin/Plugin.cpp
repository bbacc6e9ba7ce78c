/*
 * Opens a plug-in's shared library, looks up its exports as typed function pointers and wraps the
 * calls made through them. Loading a private copy puts the file in a fresh temporary folder and
 * then goes through the same Load as any other library. A Plugin is handed out only when each
 * required export was found, so those pointers are called unchecked, while the optional ones are
 * tested for null at each use. Calls that return long answers pass a buffer through WholeAnswer,
 * and calls that take a folder first give its path a trailing separator.
 */
#include "plugin/Plugin.h"

#include <random>
#include <system_error>

#include "protocol/WholeAnswer.h"

namespace grouper::host {
namespace {

constexpr std::size_t kFirstSchemaBuffer = 64 * 1024;
constexpr std::size_t kSmallestProcessBuffer = 16 * 1024;

// `Fn` is deduced from the member passed in, so the cast takes its type from that member's
// declaration. When the export is lacking, `target` ends up null, which later marks an optional
// export as absent.
template <typename Fn>
bool Bind(const SharedLibrary& library, const char* name, Fn& target) {
  target = reinterpret_cast<Fn>(library.Find(name));
  return target != nullptr;
}

// A folder of its own under the system's temporary folder, made atomically so that two
// processes (or two loads) never share one, and writable by this user only; "" with `error`
// set when none can be made.
std::filesystem::path FreshTemporaryFolder(std::string& error) {
  std::error_code failure;
  const std::filesystem::path base = std::filesystem::temp_directory_path(failure);
  if (failure) {
    error = "there is no temporary folder for a private copy of the plug-in: " + failure.message();
    return {};
  }
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder =
        base / ("k7091-plugin-" + std::to_string(random()) + std::to_string(random()));
    if (std::filesystem::create_directory(folder, failure)) {
      // Only this user may put a file there, so the library loaded is the one copied.
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all, failure);
      if (!failure) return folder;
      std::filesystem::remove(folder, failure);
      break;
    }
    // A name already taken makes create_directory return false without an error, so the loop draws
    // another. A real error, such as a base folder that cannot be written, would only repeat and
    // ends the loop.
    if (failure) break;
  }
  error = "cannot make a temporary folder for a private copy of the plug-in in " + base.string() +
          (failure ? ": " + failure.message() : "");
  return {};
}

}  // namespace

Plugin::~Plugin() {
  library_.reset();  // unloaded before its copy goes
  if (copyFolder_.empty()) return;
  std::error_code failure;
  // The error_code form keeps the destructor from throwing. A folder that LoadPrivateCopy has
  // already removed is no error here.
  std::filesystem::remove_all(copyFolder_, failure);
}

std::unique_ptr<Plugin> Plugin::LoadPrivateCopy(const std::filesystem::path& path,
                                                std::string& error) {
  std::error_code failure;
  if (!std::filesystem::is_regular_file(path, failure)) {
    error = "the plug-in library " + path.string() + " does not exist";
    return nullptr;
  }
  const std::filesystem::path folder = FreshTemporaryFolder(error);
  if (folder.empty()) return nullptr;
  const std::filesystem::path copy = folder / path.filename();
  std::filesystem::copy_file(path, copy, failure);
  std::unique_ptr<Plugin> plugin;
  if (failure) {
    error = "cannot copy the plug-in library " + path.string() + " to " + copy.string() + ": " +
            failure.message();
  } else {
    plugin = Load(copy, error);
  }
  // Reached when the copy failed or when Load refused it. No Plugin owns the folder yet, so it
  // must be removed here.
  if (plugin == nullptr) {
    std::filesystem::remove_all(folder, failure);
    return nullptr;
  }
  // Load recorded the path of the copy; callers of path() are to see the library they asked for.
  plugin->path_ = path;
  // Set before the removal below is tried: where the system refuses to delete a mapped file, the
  // destructor finds the folder here and tries again after unloading.
  plugin->copyFolder_ = folder;
  // A loaded library stays mapped once its file is gone where the system allows it.
  std::filesystem::remove_all(folder, failure);
  return plugin;
}

std::unique_ptr<Plugin> Plugin::Load(const std::filesystem::path& path, std::string& error) {
  std::error_code failure;
  if (!std::filesystem::is_regular_file(path, failure)) {
    error = "the plug-in library " + path.string() + " does not exist";
    return nullptr;
  }
  std::string reason;
  std::unique_ptr<SharedLibrary> library = SharedLibrary::Open(path, reason);
  if (library == nullptr) {
    error = "cannot load the plug-in library " + path.string() + ": " + reason;
    return nullptr;
  }
  // The constructor is private, so make_unique cannot call it. From here the Plugin owns the
  // library, and an early return releases both.
  std::unique_ptr<Plugin> plugin(new Plugin(path, std::move(library)));
  const SharedLibrary& lib = *plugin->library_;
  const char* missing = nullptr;
  // The chain ends at the first export not found, so the error names just that one: a library
  // without CS_Prepare and CS_Process is reported as lacking CS_Prepare.
  if (!Bind(lib, "CS_PluginName", plugin->name_))
    missing = "CS_PluginName";
  else if (!Bind(lib, "CS_Description", plugin->description_))
    missing = "CS_Description";
  else if (!Bind(lib, "CS_ProtocolFormat", plugin->protocolFormat_))
    missing = "CS_ProtocolFormat";
  else if (!Bind(lib, "CS_VersionMjr", plugin->versionMajor_))
    missing = "CS_VersionMjr";
  else if (!Bind(lib, "CS_VersionMnr", plugin->versionMinor_))
    missing = "CS_VersionMnr";
  else if (!Bind(lib, "GetVersion", plugin->interfaceVersion_))
    missing = "GetVersion";
  else if (!Bind(lib, "CS_Prepare", plugin->prepare_))
    missing = "CS_Prepare";
  else if (!Bind(lib, "CS_GetSchema", plugin->schema_))
    missing = "CS_GetSchema";
  else if (!Bind(lib, "CS_Process", plugin->process_))
    missing = "CS_Process";
  if (missing != nullptr) {
    error = path.string() + " is not a grouping plug-in: it has no export " + missing;
    return nullptr;
  }
  // The results are ignored on purpose: a null pointer is what Prepare, Reload and PrepareReport
  // test for.
  Bind(lib, "CS_LastPrepareError", plugin->lastPrepareError_);
  Bind(lib, "CS_LastPrepareReport", plugin->lastPrepareReport_);
  Bind(lib, "CS_Reload", plugin->reload_);
  return plugin;
}

bool Plugin::Prepare(const std::filesystem::path& folder, std::string& reason) const {
  const std::string path = WithTrailingSeparator(folder);
  if (prepare_(path.c_str())) return true;
  const char* said = lastPrepareError_ != nullptr ? lastPrepareError_() : nullptr;
  // The caller gets some text even when the export is absent, returns null or returns "". Reload
  // differs: it leaves the reason empty then.
  reason = said != nullptr && *said != '\0' ? said : "the plug-in gives no reason";
  return false;
}

Plugin::ReloadOutcome Plugin::Reload(const std::filesystem::path& folder, bool acceptDamaged,
                                     std::string& reason) const {
  // `reason` is left untouched in this case and on success; only a refusal sets it.
  if (reload_ == nullptr) return ReloadOutcome::kUnsupported;
  const std::string path = WithTrailingSeparator(folder);
  if (reload_(path.c_str(), acceptDamaged ? 1 : 0)) return ReloadOutcome::kReloaded;
  const char* said = lastPrepareError_ != nullptr ? lastPrepareError_() : nullptr;
  reason = said != nullptr ? said : "";
  return ReloadOutcome::kRefused;
}

std::string Plugin::PrepareReport() const {
  if (lastPrepareReport_ == nullptr) return "";
  const char* report = lastPrepareReport_();
  return report != nullptr ? report : "";
}

std::string Plugin::Schema() const {
  std::vector<char> buffer(kFirstSchemaBuffer);
  // The answer lies in the local buffer, so it is copied into a string before that buffer goes.
  return std::string(
      WholeAnswer(buffer, [this](char* data, uint32_t size) { return schema_(data, size); }));
}

std::string_view Plugin::Process(const char* request, std::vector<char>& buffer) const {
  // The buffer is only ever enlarged here. A new, empty one starts at 16384 bytes, and one that
  // grew for an earlier long answer keeps its size, which spares a caller that reuses it from
  // growing it again.
  if (buffer.size() < kSmallestProcessBuffer) buffer.resize(kSmallestProcessBuffer);
  return WholeAnswer(buffer, [this, request](char* data, uint32_t size) {
    return process_(0, request, data, size);
  });
}

std::string WithTrailingSeparator(const std::filesystem::path& folder) {
  std::string text = folder.string();
  // A '/' counts as an ending on every platform, beside the platform's own separator: on Linux
  // "data" becomes "data/" and "data/" stays as it is. The casts are there because the separator
  // is a wide character on Windows.
  const bool ends = !text.empty() &&
                    (text.back() == '/' ||
                     text.back() == static_cast<char>(std::filesystem::path::preferred_separator));
  if (!ends) text += static_cast<char>(std::filesystem::path::preferred_separator);
  return text;
}

}  // namespace grouper::host

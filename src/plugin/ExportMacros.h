// How the plug-in's public names leave the library: the visibility or dllexport
// attribute and the calling convention of the C exports.
#ifndef GROUPER_PLUGIN_EXPORTMACROS_H_
#define GROUPER_PLUGIN_EXPORTMACROS_H_

#if defined(_WIN32)
#if defined(GROUPER_BUILDING_PLUGIN)
#define GROUPER_EXPORT __declspec(dllexport)
#else
#define GROUPER_EXPORT __declspec(dllimport)
#endif
// The C exports use the platform's standard C calling convention.
#define GROUPER_CALL __cdecl
#else
#define GROUPER_EXPORT __attribute__((visibility("default")))
#define GROUPER_CALL
#endif

#endif  // GROUPER_PLUGIN_EXPORTMACROS_H_

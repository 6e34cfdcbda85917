// paths.h: the one difference between the platforms in how the library builds file paths.
#pragma once

namespace talvex::platform {

// The separator put between a directory and a file name when the directory does not end in one.
#if defined(_WIN32)
inline constexpr char pathSeparator = '\\';
#else
inline constexpr char pathSeparator = '/';
#endif

}  // namespace talvex::platform

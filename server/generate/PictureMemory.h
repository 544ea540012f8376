#pragma once
// Where the pipelines' picture-sized buffers come from. Each is mapped straight from the system in
// 2 MB pages and given back the moment it is freed: nothing stays resident after a run, and a fresh
// buffer costs one page fault per 2 MB instead of one per 4 KB, which on virtual machines is most of
// what a picture's first write costs. Smaller buffers keep OpenCV's own allocator.
#include <cstddef>

namespace generate {

// Makes the above OpenCV's allocator for new matrices; idempotent and thread-safe. Matrices made
// before keep the allocator that made them.
void usePictureMemory();

// Buffers of at least this many bytes are mapped on their own.
inline constexpr std::size_t kPictureBufferBytes = std::size_t(2) << 20;

} // namespace generate

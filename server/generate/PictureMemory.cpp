#include "PictureMemory.h"

#include <opencv2/core.hpp>
#include <opencv2/core/mat.hpp>

#include <sys/mman.h>
#include <cstdint>
#include <mutex>

namespace generate {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t mappedSize(std::size_t bytes)
{
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// A mapping of `bytes` (a multiple of the huge page) aligned to a huge page, so that all of it can
// be backed by huge pages.
void *mapAligned(std::size_t bytes)
{
    const std::size_t span = bytes + kHugePage;
    void *raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        CV_Error(cv::Error::StsNoMem, "out of memory for a picture buffer");
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t end = start + span, used = aligned + bytes;
    if (end > used)
        munmap(reinterpret_cast<void *>(used), end - used);
    void *block = reinterpret_cast<void *>(aligned);
    madvise(block, bytes, MADV_HUGEPAGE); // advice only: without huge pages it is an ordinary mapping
    return block;
}

// OpenCV's standard allocator, with large buffers mapped as above.
class PictureAllocator final : public cv::MatAllocator {
public:
    cv::UMatData *allocate(int dims, const int *sizes, int type, void *data0, size_t *step, cv::AccessFlag,
                           cv::UMatUsageFlags) const override
    {
        size_t total = CV_ELEM_SIZE(type);
        for (int i = dims - 1; i >= 0; --i) {
            if (step) {
                if (data0 && step[i] != cv::Mat::AUTO_STEP) {
                    CV_Assert(total <= step[i]);
                    total = step[i];
                } else {
                    step[i] = total;
                }
            }
            total *= size_t(sizes[i]);
        }
        uchar *data = static_cast<uchar *>(data0);
        if (!data)
            data = static_cast<uchar *>(total >= kPictureBufferBytes ? mapAligned(mappedSize(total)) : cv::fastMalloc(total));
        auto *u = new cv::UMatData(this);
        u->data = u->origdata = data;
        u->size = total;
        if (data0)
            u->flags |= cv::UMatData::USER_ALLOCATED;
        return u;
    }

    bool allocate(cv::UMatData *u, cv::AccessFlag, cv::UMatUsageFlags) const override { return u != nullptr; }

    void deallocate(cv::UMatData *u) const override
    {
        if (!u)
            return;
        CV_Assert(u->urefcount == 0);
        CV_Assert(u->refcount == 0);
        if (!(u->flags & cv::UMatData::USER_ALLOCATED)) {
            if (u->size >= kPictureBufferBytes)
                munmap(u->origdata, mappedSize(u->size));
            else
                cv::fastFree(u->origdata);
            u->origdata = nullptr;
        }
        delete u;
    }
};

} // namespace

void usePictureMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Never destroyed: matrices it made may be freed during the process's exit.
        static auto *allocator = new PictureAllocator;
        cv::Mat::setDefaultAllocator(allocator);
    });
}

} // namespace generate

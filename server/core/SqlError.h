#pragma once
// The one exception type of both database layers.
#include <stdexcept>

namespace sql {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace sql

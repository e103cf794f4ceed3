#pragma once
#include <stdexcept>

namespace engine {

/// A file that can't be loaded. The message is complete: it names the file and, where they
/// apply, the object, component and field ("<file>: object 'x' component 'T' field 'f': why").
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine

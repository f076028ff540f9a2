#include "errors.h"

#include <string>

namespace kvelar {

PlatformError PlatformError::cannotOpen(std::string_view fileName)
{
    return PlatformError("Cannot open file " + std::string(fileName));
}

PlatformError PlatformError::cannotCreate(std::string_view fileName)
{
    return PlatformError("Cannot create file " + std::string(fileName));
}

PlatformError PlatformError::notAnInteger(std::string_view value)
{
    return PlatformError("'" + std::string(value) + "' is not a valid integer value");
}

PlatformError PlatformError::listIndex(long index)
{
    return PlatformError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace kvelar

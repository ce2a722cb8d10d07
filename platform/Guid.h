#pragma once

namespace vnl::platform {

// Fills 16 random bytes of a new GUID (version 4). Returns false on failure.
bool createGuid(unsigned char bytes[16]);

}  // namespace vnl::platform

#include "platform/Guid.h"

#include <windows.h>
#include <bcrypt.h>

namespace vnl::platform {

bool createGuid(unsigned char bytes[16]) {
    if (bytes == nullptr) return false;
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes, 16, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) return false;
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return true;
}

}  // namespace vnl::platform

// A build without libheif: HEIC/HEIF and AVIF files are refused with a message.
#include "OtherPicture.h"

#include "Errors.h"

std::unique_ptr<TOtherPicture> OpenHeifPicture(std::vector<unsigned char>,
                                               const std::string& name) {
    throw EPictureError(name + " pictures are not supported in this build");
}

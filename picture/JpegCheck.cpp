/*
 * Runs libjpeg's input side through a whole JPEG without asking for pixels, and turns an
 * EJpegError thrown on the way into its code.
 */
#include "JpegCheck.h"

#include "JpegSession.h"

int JpegDataError(const unsigned char* bytes, std::size_t size) {
    try {
        TJpegSession jpeg(bytes, size);
        jpeg.Info.mem->max_memory_to_use = MaxLibjpegMemory;
        jpeg.Run([&] {
            jpeg_read_header(&jpeg.Info, TRUE);
            jpeg.Info.buffered_image = TRUE; // input without output
            jpeg.Info.scale_num = 1;
            jpeg.Info.scale_denom = 8;
            jpeg_start_decompress(&jpeg.Info);
            int status;
            // Each call takes in a piece of the input; reaching the end marker finishes the loop.
            do
                status = jpeg_consume_input(&jpeg.Info);
            while (status != JPEG_REACHED_EOI && status != JPEG_SUSPENDED);
        });
    } catch (const EJpegError& e) {
        return e.Code;
    }
    return 0;
}

#pragma once
// Following a progressive JPEG file's scans to read only what a 1/8 decode needs: once every
// coefficient that some inverse DCT reads at that scale is complete, no later scan can change
// a pixel, and scans that carry only coefficients nobody reads are passed over.

#include <vector>

class TJpegSession;

// Buffered-image mode, after jpeg_start_decompress: reads scans until no later one could
// change a pixel, or until the data ends, and starts output from what has arrived. Nothing is
// read after the rows (jpeg_finish_output would go on to the next scan's header), so damage
// further on goes unnoticed. scans receives the bytes libjpeg reads from here on, if not the
// file's own; they must outlive the decode.
void StartOutputWhenSettled(TJpegSession& jpeg, std::vector<unsigned char>& scans);

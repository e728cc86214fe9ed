// File header and colour mode data.

#include <cstring>

#include "Psd/PsdInternal.h"

// Reads the 26-byte fixed header: signature at 0, version at 4, six unread bytes at 6, channel
// count at 12, rows at 14, columns at 18, depth at 22 and colour mode at 24, all big-endian.
psdr_status psdr_read_header(psdr_image* image) {
    uint8_t h[26];
    // A short read fails before any field of the image is set.
    if (psdr_stream_read(image, h, 26) < 26) return PSDR_READ_ERROR;
    if (std::memcmp(h, "8BPS", 4) != 0) return PSDR_BAD_SIGNATURE;
    if ((h[4] << 8 | h[5]) != 1) return PSDR_BAD_VERSION;
    // Big-endian 32-bit value at offset `at` of the header buffer.
    auto u32 = [&h](int at) {
        return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 |
               h[at + 3];
    };
    uint16_t channels = uint16_t(h[12] << 8 | h[13]);
    uint32_t rows = u32(14);
    uint32_t columns = u32(18);
    // The fields are stored before the checks below, so after a failing return they can hold the
    // rejected values.
    image->channel_count = channels;
    image->colour_channel_count = int16_t(channels);
    image->height = int32_t(rows);
    image->width = int32_t(columns);
    image->depth = int16_t(h[22] << 8 | h[23]);
    if (image->depth != 1 && image->depth != 8 && image->depth != 16) return PSDR_BAD_DEPTH;
    image->colour_mode = h[24] << 8 | h[25];
    int mode = image->colour_mode;
    // Only modes 0 to 4 and 7 to 9 pass.
    if (mode > 9 || mode == 5 || mode == 6) return PSDR_BAD_COLOUR_MODE;
    // The format's own limits; beyond them every size below would be unbounded.
    if (rows > PSDR_MAX_DIMENSION || columns > PSDR_MAX_DIMENSION) return PSDR_READ_ERROR;
    if (channels < 1 || channels > PSDR_MAX_CHANNELS) return PSDR_READ_ERROR;
    return PSDR_OK;
}

psdr_status psdr_read_colour_mode_data(psdr_image* image) {
    // A zero length leaves the image with no colour table and is not an error.
    int64_t length = psdr_stream_u32(image);
    if (length == 0 || length > INT32_MAX) return length == 0 ? PSDR_OK : PSDR_READ_ERROR;
    if (length > psdr_file_remaining(image)) return PSDR_READ_ERROR;
    // Entering the section as a limit lets the pop below land at its end, whatever the reads
    // inside consumed.
    psdr_status status = psdr_limit_push(image, length);
    if (status != PSDR_OK) return status;
    // Only whole triples become entries: a length of 768 gives 256 entries, and 770 also gives
    // 256.
    size_t size = size_t(length / 3);
    if (size > 0) {
        image->colour_table = static_cast<uint32_t*>(psdr_alloc(image, size * sizeof(uint32_t)));
        // The bytes are three planes, all reds, then all greens, then all blues, so entry i packs
        // planes[i], planes[size + i] and planes[2 * size + i].
        uint8_t* planes = static_cast<uint8_t*>(psdr_alloc(image, 3 * size));
        if (!image->colour_table || !planes) {
            psdr_free_block(image, planes);
            psdr_free_colour_table(image);
            psdr_limit_pop(image);
            return PSDR_NO_MEMORY;
        }
        image->colour_table_size = int32_t(size);
        psdr_stream_read(image, planes, int64_t(3 * size));
        for (size_t i = 0; i < size; ++i)
            image->colour_table[i] = psdr_pack_rgb(planes[i], planes[size + i], planes[2 * size + i]);
        psdr_free_block(image, planes);
    }
    // A length that is not a multiple of 3 must not misalign the next section.
    psdr_limit_pop(image);
    return PSDR_OK;
}

// Nulling the pointer and size makes a second call free nothing.
void psdr_free_colour_table(psdr_image* image) {
    psdr_free_block(image, image->colour_table);
    image->colour_table = nullptr;
    image->colour_table_size = 0;
}

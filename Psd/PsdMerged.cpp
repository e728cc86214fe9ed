// Image data: the merged picture, the alpha-channel planes, and the one layer
// a document without layers offers.

#include <cstring>

#include "Psd/PsdInternal.h"

namespace {

// The colour channel count at which the merged image's first plane is its
// alpha; 0 for bitmap and indexed pictures, whose plane 0 is always the colour.
int channels_with_alpha(int mode) {
    // Example: mode 3 with 4 colour channels has an alpha in plane 0; any mode without a case
    // returns 0 and is never given a leading alpha.
    switch (mode) {
    case 1:
    case 8: return 2;
    case 3:
    case 9: return 4;
    case 4: return 5;
    default: return 0;
    }
}

// Builds the single layer for a document without layers, covering the whole canvas, with one
// channel record and one blend-range entry per colour channel; its pixels are the merged image,
// moved under load tag 2 and copied under other tags.
psdr_status make_flat_layer(psdr_image* image) {
    const int w = image->width, h = image->height, nc = image->colour_channel_count;
    auto* layer = static_cast<psdr_layer*>(psdr_alloc(image, sizeof(psdr_layer)));
    if (!layer) return PSDR_NO_MEMORY;
    image->layers = layer;
    image->layer_count = 1;
    psdr_layer_defaults(layer);
    layer->bottom = h;
    layer->right = w;
    layer->width = w;
    layer->height = h;
    layer->visible = 1;
    // Grey blend ranges end at 0xFFFF in slots 1 and 3; the per-channel white ranges below are set
    // to -1, which is the same bit pattern in int16_t.
    layer->grey_blend_ranges[1] = 0xFFFF;
    layer->grey_blend_ranges[3] = 0xFFFF;
    if (nc > 0) {
        const size_t n = size_t(nc);
        layer->channels = static_cast<psdr_channel*>(psdr_alloc(image, n * sizeof(psdr_channel)));
        layer->blend_source_black = static_cast<int16_t*>(psdr_alloc(image, n * 2));
        layer->blend_source_white = static_cast<int16_t*>(psdr_alloc(image, n * 2));
        layer->blend_dest_black = static_cast<int16_t*>(psdr_alloc(image, n * 2));
        layer->blend_dest_white = static_cast<int16_t*>(psdr_alloc(image, n * 2));
        // A failed allocation returns with layer_count already 1, and whatever was allocated stays
        // attached to the layer.
        if (!layer->channels || !layer->blend_source_black || !layer->blend_source_white ||
            !layer->blend_dest_black || !layer->blend_dest_white)
            return PSDR_NO_MEMORY;
        layer->channel_count = int16_t(nc);
        layer->blend_channel_count = nc;
        // When the colour channel count includes an alpha (mode 3 with 4, mode 4 with 5), the ids
        // start at -1: mode 3 with 4 channels gives -1, 0, 1, 2.
        const bool alpha_first = (image->colour_mode == 3 && nc == 4) || (image->colour_mode == 4 && nc == 5);
        for (int i = 0; i < nc; ++i) {
            layer->channels[i].id = int16_t(alpha_first ? i - 1 : i);
            layer->blend_source_white[i] = -1;
            layer->blend_dest_white[i] = -1;
        }
    }
    if (!image->merged_image) return PSDR_OK;
    // Tag 2 hands the merged buffer to the layer and clears merged_image, so the same block is
    // never freed twice; other tags keep two copies.
    if (image->load_tag == 2) {
        layer->pixels = image->merged_image;
        image->merged_image = nullptr;
        return PSDR_OK;
    }
    const size_t bytes = size_t(w) * size_t(h) * sizeof(uint32_t);
    layer->pixels = static_cast<uint32_t*>(psdr_alloc_unset(image, bytes));
    if (!layer->pixels) return PSDR_NO_MEMORY;
    std::memcpy(layer->pixels, image->merged_image, bytes);
    return PSDR_OK;
}

// Decodes n planes of p bytes each into channel_scratch, which the caller has already sized to p*n
// and, for raw data, zeroed.
psdr_status decode_planes(psdr_image* image, int compression, size_t p, size_t n) {
    const size_t total = p * n;
    if (compression == 0) {
        // Short data leaves the rest zero.
        psdr_stream_read(image, image->channel_scratch, int64_t(total));
        return PSDR_OK;
    }
    // A compressed stream is read from here to the end of the file; compression 1 needs a row
    // table of two bytes per row of every plane, so height 100 with 3 planes needs 600 bytes.
    if (compression > 3) return PSDR_BAD_COMPRESSION;
    const int64_t left = psdr_file_remaining(image);
    const size_t rows = size_t(image->height) * n;
    if (compression == 1 && int64_t(rows * 2) > left) return PSDR_READ_ERROR;
    // The layers' payload scratch when it has room: its pages are mapped
    // already. Read over at once; only the bytes read are decoded.
    const bool reuse = image->compressed_scratch && image->compressed_scratch_capacity >= size_t(left);
    uint8_t* data = reuse ? image->compressed_scratch : static_cast<uint8_t*>(psdr_alloc_unset(image, size_t(left)));
    if (!data) return PSDR_NO_MEMORY;
    const size_t got = size_t(psdr_stream_read(image, data, left));
    psdr_status status = psdr_decode_plane(data, got, compression, rows, size_t(image->width),
                                           image->depth, image->channel_scratch, total);
    // Only a block allocated here is freed; the reused layer scratch stays with the image.
    if (!reuse) psdr_free_block(image, data);
    return status;
}

}  // namespace

psdr_status psdr_read_image_data(psdr_image* image) {
    const int tag = image->load_tag;
    // Tags 4 and 5 skip image data entirely; tag 2 skips it when layers were read, because no flat
    // layer is needed then.
    if (tag == 4 || tag == 5) return PSDR_OK;
    if (tag == 2 && image->layer_count > 0) return PSDR_OK;
    const int w = image->width, h = image->height, depth = image->depth;
    const size_t n = image->channel_count;
    const int nc = image->colour_channel_count;
    const size_t p = psdr_plane_size(w, h, depth);
    image->plane_size = p;
    const int compression = psdr_stream_u16(image);
    if (compression > 3) return PSDR_BAD_COMPRESSION;
    size_t total;
    // A p*n product that overflows size_t is reported as out of memory rather than wrapping around
    // to a small buffer.
    if (!psdr_mul(p, n, &total)) return PSDR_NO_MEMORY;
    // The row table must be there before the planes are sized for it.
    if (compression == 1 && int64_t(size_t(h) * n * 2) > psdr_file_remaining(image))
        return PSDR_READ_ERROR;
    // The layers' planes scratch is reused when it has room (its pages are
    // mapped already); one too small is replaced, not leaked.
    if (total > 0 && (!image->channel_scratch || image->channel_scratch_capacity < total)) {
        psdr_free_block(image, image->channel_scratch);
        image->channel_scratch = static_cast<uint8_t*>(psdr_alloc_unset(image, total));
        image->channel_scratch_capacity = image->channel_scratch ? total : 0;
    }
    if (total > 0) {
        if (!image->channel_scratch) {
            psdr_free_scratch(image);
            return PSDR_NO_MEMORY;
        }
        // Raw data may stop short and leave zeros; the decoders write every byte.
        if (compression == 0) std::memset(image->channel_scratch, 0, total);
        psdr_status status = decode_planes(image, compression, p, n);
        if (status != PSDR_OK) {
            psdr_free_scratch(image);
            return status;
        }
    }
    const size_t count = size_t(w) * size_t(h);
    if (count > 0) {
        image->merged_image = static_cast<uint32_t*>(psdr_alloc_unset(image, count * sizeof(uint32_t)));
        if (!image->merged_image) {
            psdr_free_scratch(image);
            return PSDR_NO_MEMORY;
        }
        auto plane = [&](size_t k) -> const uint8_t* {
            return k < n ? image->channel_scratch + k * p : nullptr;
        };
        psdr_planes planes{};
        // Example: mode 3 with nc 4 and n 4 maps alpha to plane 0 and the colours to planes 1 to
        // 3; the fourth colour slot asks for plane 4, which plane() turns into null because it is
        // past n.
        const int with_alpha = channels_with_alpha(image->colour_mode);
        const bool alpha = with_alpha > 0 && nc == with_alpha;
        if (image->colour_mode == 7) {
            // The fourth plane is the fourth ink, not an alpha.
            for (size_t k = 0; k < 3; ++k) planes.c[k] = plane(k);
            planes.alpha = nc == 4 ? plane(3) : nullptr;
        } else {
            const size_t first = alpha ? 1 : 0;
            planes.alpha = alpha ? plane(0) : nullptr;
            for (size_t k = 0; k < 4; ++k) planes.c[k] = plane(first + k);
        }
        planes.count = count;
        planes.width = w;
        planes.height = h;
        planes.depth = depth;
        planes.streamed = psdr_streamed(count);
        // A mode and depth without a combiner leave the pixels transparent black.
        if (!psdr_combine(planes, image->colour_mode, image->colour_table, image->colour_table_size,
                          image->indexed_colour_count, image->transparent_index, true,
                          image->merged_image))
            std::memset(image->merged_image, 0, count * sizeof(uint32_t));

        // Planes after the colour channels are extra alpha channels, copied into 8-bit planes; the
        // loop also stops at alpha_channel_count, so it never indexes past alpha_channels.
        for (int k = nc; k < int(n) && k - nc < image->alpha_channel_count; ++k) {
            psdr_alpha_channel& channel = image->alpha_channels[k - nc];
            channel.plane = static_cast<uint8_t*>(psdr_alloc(image, count));
            if (!channel.plane) {
                psdr_free_scratch(image);
                return PSDR_NO_MEMORY;
            }
            const uint8_t* src = plane(size_t(k));
            if (depth == 1) {
                // Depth 1 planes hold bits; each becomes 255 or 0.
                const size_t row = (size_t(w) + 7) / 8;
                for (size_t i = 0; i < count; ++i) {
                    const size_t x = i % size_t(w), y = i / size_t(w);
                    channel.plane[i] = (src[y * row + x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
                }
            } else {
                // Depth 16 keeps the first byte of each two-byte sample; other depths take one
                // byte per pixel.
                const size_t step = depth == 16 ? 2 : 1;
                for (size_t i = 0; i < count; ++i) channel.plane[i] = src[i * step];
            }
        }
    }
    // The planes scratch is dropped on every way out of this function, the early failure returns
    // included.
    psdr_free_scratch(image);
    // A flat layer is made only for tags 0 and 2, and only when the document read no layers.
    if (image->layer_count > 0 || (tag != 0 && tag != 2)) return PSDR_OK;
    return make_flat_layer(image);
}

// Pointers and capacity are reset, so a later read allocates afresh instead of reusing a freed
// block.
void psdr_free_merged(psdr_image* image) {
    psdr_free_block(image, image->merged_image);
    image->merged_image = nullptr;
    psdr_free_block(image, image->channel_scratch);
    image->channel_scratch = nullptr;
    image->channel_scratch_capacity = 0;
}

// Layer and mask information: layer records, their channel data, the global
// layer mask and the global blocks ("Lr16", patterns).

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "Psd/PsdInternal.h"

namespace {

// Bounds, channel count, signature, blend key, four bytes of opacity and
// flags, and the extra data length.
constexpr int64_t kSmallestRecord = 16 + 2 + 4 + 4 + 4 + 4;
// A blending-range entry: four 16-bit values.
constexpr int64_t kBlendEntryBytes = 8;
// A blend restriction: one 32-bit channel identifier.
constexpr int64_t kRestrictionBytes = 4;

// Reads a layer's mask block inside its own limit, so the pop skips whatever this code does not
// read, such as padding or unknown trailing fields.
psdr_status read_mask_data(psdr_image* image, psdr_layer* layer) {
    int64_t length = psdr_stream_u32(image);
    if (psdr_status s = psdr_limit_push(image, length)) return s;
    // Shorter blocks, including an empty one, leave the mask fields at the layer's defaults.
    if (length >= 18) {
        // Coordinates are signed 32-bit values widened to 64 bits, so right - left cannot
        // overflow: 2147483647 - (-2147483648) is still representable.
        int64_t top = int32_t(psdr_stream_u32(image)), left = int32_t(psdr_stream_u32(image));
        int64_t bottom = int32_t(psdr_stream_u32(image)), right = int32_t(psdr_stream_u32(image));
        layer->mask_default_colour = psdr_stream_u8(image);
        uint8_t flags = psdr_stream_u8(image);
        // A block of 36 bytes or more holds a second flags byte, default colour and rectangle
        // after the first form; these replace the values just read.
        if (length >= 36) {
            flags = psdr_stream_u8(image);
            layer->mask_default_colour = psdr_stream_u8(image);
            top = int32_t(psdr_stream_u32(image));
            left = int32_t(psdr_stream_u32(image));
            bottom = int32_t(psdr_stream_u32(image));
            right = int32_t(psdr_stream_u32(image));
            layer->mask_second_form = 1;
        }
        // Flag bit 0 gives the relative position, bit 1 the disabled state and bit 2 the
        // inversion.
        layer->mask_position_relative = flags & 1;
        layer->mask_disabled = (flags >> 1) & 1;
        layer->mask_invert = (flags >> 2) & 1;
        layer->mask_top = int32_t(top);
        layer->mask_left = int32_t(left);
        layer->mask_bottom = int32_t(bottom);
        layer->mask_right = int32_t(right);
        int64_t mw = right - left, mh = bottom - top;
        // An inverted rectangle, such as right 5 and left 10, gives an empty mask instead of a
        // negative size.
        if (mw < 0 || mh < 0) mw = mh = 0;
        // The mask is rejected like a document larger than the format allows, with the limit
        // popped first so the nesting stays balanced.
        if (mw > PSDR_MAX_DIMENSION || mh > PSDR_MAX_DIMENSION) {
            psdr_limit_pop(image);
            return PSDR_READ_ERROR;
        }
        layer->mask_width = int32_t(mw);
        layer->mask_height = int32_t(mh);
    }
    psdr_limit_pop(image);
    return PSDR_OK;
}

// Reads the blending ranges inside their own limit; an empty block leaves the arrays null and the
// channel count as before.
psdr_status read_blending_ranges(psdr_image* image, psdr_layer* layer) {
    int64_t length = psdr_stream_u32(image);
    if (psdr_status s = psdr_limit_push(image, length)) return s;
    psdr_status status = PSDR_OK;
    // A block of 1 to 15 bytes cannot hold the grey entry and one channel entry; it is reported,
    // and the pop still skips it.
    if (length > 0 && length < 16) {
        status = PSDR_NO_BLEND_RANGES;
    } else if (length >= 16) {
        for (uint16_t& v : layer->grey_blend_ranges) v = psdr_stream_u16(image);
        // The entries the block holds, not more: the arrays are sized from it.
        int64_t count = (length - 8) / kBlendEntryBytes;
        // A block that claims more than the file has left is cut to the entries actually readable,
        // so the allocations follow the file and not the declared length.
        if (count > psdr_bytes_left(image) / kBlendEntryBytes) count = psdr_bytes_left(image) / kBlendEntryBytes;
        const size_t bytes = size_t(count) * sizeof(int16_t);
        // Any array allocated here stays on the layer even when another fails, and release_layer
        // frees all four.
        layer->blend_source_black = static_cast<int16_t*>(psdr_alloc(image, bytes));
        layer->blend_source_white = static_cast<int16_t*>(psdr_alloc(image, bytes));
        layer->blend_dest_black = static_cast<int16_t*>(psdr_alloc(image, bytes));
        layer->blend_dest_white = static_cast<int16_t*>(psdr_alloc(image, bytes));
        if (!layer->blend_source_black || !layer->blend_source_white || !layer->blend_dest_black ||
            !layer->blend_dest_white) {
            status = PSDR_NO_MEMORY;
        } else {
            // The count is stored only once all four arrays exist, so a reader never indexes a
            // missing array.
            layer->blend_channel_count = int32_t(count);
            for (int64_t i = 0; i < count; ++i) {
                layer->blend_source_black[i] = int16_t(psdr_stream_u16(image));
                layer->blend_source_white[i] = int16_t(psdr_stream_u16(image));
                layer->blend_dest_black[i] = int16_t(psdr_stream_u16(image));
                layer->blend_dest_white[i] = int16_t(psdr_stream_u16(image));
            }
        }
    }
    psdr_limit_pop(image);
    return status;
}

// Dispatches one additional block by key; `length` is the block's size after padding, as the
// caller's limit allows. Readers given no length rely on that limit, and the caller's pop skips
// whatever they leave.
psdr_status read_block(psdr_image* image, psdr_layer* layer, uint32_t key, int64_t length) {
    psdr_extra_kind kind;
    psdr_layer_type type;
    bool adjustment;
    const bool adjusts = psdr_adjustment_key(key, &kind, &type, &adjustment);
    // These keys each take one of the layer's extra slots.
    const bool stores = adjusts || key == psdr_fourcc("lrFX") || key == psdr_fourcc("lfx2") ||
                        key == psdr_fourcc("tySh");
    if (stores && layer->extra_count >= PSDR_MAX_EXTRA) {
        // No slot left: the block stays unread, but the layer is still what it says.
        if (adjusts) {
            layer->type = type;
            if (adjustment) layer->adjustment = 1;
        }
        return PSDR_OK;
    }
    // psdr_fourcc is constexpr, so each key string becomes a case label compiled into the switch.
    switch (key) {
    case psdr_fourcc("luni"): return psdr_read_unicode_name(image, layer);
    case psdr_fourcc("lclr"): return psdr_read_sheet_colour(image, layer);
    case psdr_fourcc("lsct"): return psdr_read_section_divider(image, layer, length);
    case psdr_fourcc("brst"): return psdr_read_blend_restrictions(image, layer, length);
    case psdr_fourcc("lnsr"): layer->name_source = int32_t(psdr_stream_u32(image)); return PSDR_OK;
    case psdr_fourcc("lyid"): layer->layer_id = int32_t(psdr_stream_u32(image)); return PSDR_OK;
    case psdr_fourcc("lyvr"): layer->layer_version = int32_t(psdr_stream_u32(image)); return PSDR_OK;
    case psdr_fourcc("lspf"): {
        uint32_t v = psdr_stream_u32(image);
        // Bit 0 protects transparency, bit 1 the composite and bit 2 the position.
        layer->protect_transparency = v & 1;
        layer->protect_composite = (v >> 1) & 1;
        layer->protect_position = (v >> 2) & 1;
        return PSDR_OK;
    }
    case psdr_fourcc("clbl"): layer->blend_clipped = psdr_stream_bool(image); return PSDR_OK;
    case psdr_fourcc("infx"): layer->blend_interior = psdr_stream_bool(image); return PSDR_OK;
    case psdr_fourcc("knko"): layer->knockout = psdr_stream_bool(image); return PSDR_OK;
    case psdr_fourcc("tsly"): layer->transparency_shapes = psdr_stream_bool(image); return PSDR_OK;
    case psdr_fourcc("lmgm"): layer->layer_mask_hides_effects = psdr_stream_bool(image); return PSDR_OK;
    case psdr_fourcc("vmgm"): layer->vector_mask_hides_effects = psdr_stream_bool(image); return PSDR_OK;
    case psdr_fourcc("iOpa"): layer->fill_opacity = psdr_stream_u8(image); return PSDR_OK;
    case psdr_fourcc("fxrp"):
        // Two doubles saturated to int, so NaN or out-of-range values give a valid int.
        layer->reference_x = psdr_to_int(psdr_stream_f64(image));
        layer->reference_y = psdr_to_int(psdr_stream_f64(image));
        return PSDR_OK;
    case psdr_fourcc("lrFX"): return psdr_read_effects_lrfx(image, layer);
    case psdr_fourcc("lfx2"): return psdr_read_effects_lfx2(image, layer);
    case psdr_fourcc("tySh"): return psdr_read_type_tool(image, layer);
    case psdr_fourcc("levl"): return psdr_read_levels(image, layer, length);
    case psdr_fourcc("curv"): return psdr_read_curves(image, layer, length);
    case psdr_fourcc("brit"): return psdr_read_brightness_contrast(image, layer);
    case psdr_fourcc("blnc"): return psdr_read_colour_balance(image, layer);
    case psdr_fourcc("hue2"): return psdr_read_hue_saturation(image, layer);
    case psdr_fourcc("selc"): return psdr_read_selective_colour(image, layer);
    case psdr_fourcc("thrs"): return psdr_read_threshold(image, layer);
    case psdr_fourcc("nvrt"): return psdr_read_invert(image, layer);
    case psdr_fourcc("post"): return psdr_read_posterize(image, layer);
    case psdr_fourcc("mixr"): return psdr_read_channel_mixer(image, layer);
    case psdr_fourcc("grdm"): return psdr_read_gradient_map(image, layer);
    case psdr_fourcc("phfl"): return psdr_read_photo_filter(image, layer);
    case psdr_fourcc("SoCo"): return psdr_read_solid_fill(image, layer);
    case psdr_fourcc("GdFl"): return psdr_read_gradient_fill(image, layer);
    case psdr_fourcc("PtFl"): return psdr_read_pattern_fill(image, layer);
    // Unknown keys are not an error; their bytes are skipped when the caller pops the block's
    // limit.
    default: return PSDR_OK;
    }
}

// Reads the "8BIM" blocks that fill the rest of the record's extra data, each inside its own
// limit.
psdr_status read_additional_blocks(psdr_image* image, psdr_layer* layer) {
    // Fewer than 12 bytes cannot hold a block: trailing padding, not an error.
    while (psdr_bytes_left(image) >= 12) {
        uint8_t signature[4] = {}, key[4] = {};
        psdr_stream_read(image, signature, 4);
        // A foreign signature ends the reading with an error.
        if (!psdr_key_is(signature, "8BIM")) return PSDR_BAD_BLOCK_SIGNATURE;
        psdr_stream_read(image, key, 4);
        const int64_t declared = psdr_stream_u32(image);
        // The declared length is made even, with a pad byte dropped when it would pass the
        // record's extra data.
        if (psdr_status s = psdr_limit_push_padded(image, declared)) return s;
        const int64_t length = psdr_limit_remaining(image);
        // Descriptor nesting and corruption state restart for each block, so one damaged block
        // cannot spoil the next.
        image->descriptor_depth = 0;
        image->descriptor_corrupt = 0;
        // The key is packed big-endian, just as psdr_fourcc packs its text, so it matches the case
        // labels in read_block.
        psdr_status status = read_block(image, layer, uint32_t(key[0]) << 24 | uint32_t(key[1]) << 16 |
                                                          uint32_t(key[2]) << 8 | key[3],
                                        length);
        psdr_limit_pop(image);
        // A failing block stops the loop only after its limit is popped, keeping the nesting
        // balanced.
        if (status != PSDR_OK) return status;
    }
    return PSDR_OK;
}

// Reads one layer record: bounds, channel list, blend settings, then the extra data holding mask,
// blending ranges, name and additional blocks.
psdr_status read_record(psdr_image* image, psdr_layer* layer) {
    // Sets the defaults before any field is read, so the blocks read later can override them.
    psdr_layer_defaults(layer);
    layer->top = int32_t(psdr_stream_u32(image));
    layer->left = int32_t(psdr_stream_u32(image));
    layer->bottom = int32_t(psdr_stream_u32(image));
    layer->right = int32_t(psdr_stream_u32(image));
    const int64_t w = int64_t(layer->right) - layer->left;
    const int64_t h = int64_t(layer->bottom) - layer->top;
    // Inverted bounds leave width and height as they were; the layer array comes from psdr_alloc,
    // which zero-fills.
    if (w >= 0 && h >= 0) {
        if (w > PSDR_MAX_DIMENSION || h > PSDR_MAX_DIMENSION) return PSDR_READ_ERROR;
        layer->width = int32_t(w);
        layer->height = int32_t(h);
    }
    // The count is read as signed, so 0xFFFF becomes -1 and is rejected instead of becoming 65535.
    const int count = int16_t(psdr_stream_u16(image));
    if (count < 0 || count > PSDR_MAX_CHANNELS) return PSDR_READ_ERROR;
    if (count > 0) {
        layer->channels =
            static_cast<psdr_channel*>(psdr_alloc(image, size_t(count) * sizeof(psdr_channel)));
        // On this and later failures the allocated channels stay on the layer for the caller to
        // free.
        if (!layer->channels) return PSDR_NO_MEMORY;
        layer->channel_count = int16_t(count);
        for (int i = 0; i < count; ++i) {
            layer->channels[i].id = int16_t(psdr_stream_u16(image));
            uint32_t length = psdr_stream_u32(image);
            // Lengths are kept as int32_t, so anything above INT32_MAX fails here.
            if (length > INT32_MAX) return PSDR_READ_ERROR;
            layer->channels[i].length = int32_t(length);
        }
    }
    uint8_t signature[4] = {};
    psdr_stream_read(image, signature, 4);
    if (!psdr_key_is(signature, "8BIM")) return PSDR_BAD_RECORD_SIGNATURE;
    layer->blend_mode = psdr_stream_blend_key(image);
    layer->opacity = psdr_stream_u8(image);
    layer->clipping = psdr_stream_u8(image) != 0;
    const uint8_t flags = psdr_stream_u8(image);
    layer->transparency_protected = flags & 1;
    // Bit 1 set means hidden, so visibility is its inverse.
    layer->visible = (flags & 2) ? 0 : 1;
    layer->obsolete = (flags >> 2) & 1;
    // Only when bits 3 and 4 are both set.
    layer->pixel_data_irrelevant = (flags & 8) && (flags & 16) ? 1 : 0;
    // Filler byte, not used.
    psdr_stream_u8(image);

    const int64_t extra = psdr_stream_u32(image);
    // The extra data is one limit: its pop lands at the record's end whatever the readers inside
    // consumed.
    if (psdr_status s = psdr_limit_push(image, extra)) return s;
    psdr_status status = read_mask_data(image, layer);
    if (status == PSDR_OK) status = read_blending_ranges(image, layer);
    if (status == PSDR_OK) {
        const int n = psdr_stream_u8(image);
        // The name is a length byte and text padded to a multiple of four in all: n = 5 gives 8 -
        // 1 = 7 bytes after the length byte, of which 2 are skipped; n = 0 skips 3.
        const int stored = ((n + 4) & ~3) - 1;
        // The name ends after its own bytes; the filler is not part of it.
        psdr_stream_read(image, layer->name, n);
        psdr_stream_skip(image, stored - n);
        status = read_additional_blocks(image, layer);
    }
    psdr_limit_pop(image);
    return status;
}

// Walks the layers from last to first, giving each picture layer as parent the folder record
// nearest above it in the array with no folder-end record between them.
void link_folders(psdr_image* image) {
    psdr_layer* folder = nullptr;
    // Only picture layers receive a parent; other types keep theirs.
    for (int i = image->layer_count - 1; i >= 0; --i) {
        psdr_layer& layer = image->layers[i];
        if (layer.type == PSDR_LAYER_FOLDER)
            folder = &layer;
        else if (layer.type == PSDR_LAYER_FOLDER_END)
            folder = nullptr;
        else if (layer.type == PSDR_LAYER_PICTURE)
            layer.parent = folder;
    }
}

// Frees a layer's contents; while `image` loads, their bytes go back to its budget.
void release_layer(psdr_image* image, psdr_layer* layer) {
    // The count is bounded by PSDR_MAX_EXTRA as well, so a count larger than the slot arrays
    // cannot index past them.
    for (int i = 0; i < layer->extra_count && i < PSDR_MAX_EXTRA; ++i)
        psdr_free_extra(layer->extra_kinds[i], layer->extra_records[i]);
    for (void* block : {static_cast<void*>(layer->channels), static_cast<void*>(layer->unicode_name),
                        static_cast<void*>(layer->pixels), static_cast<void*>(layer->user_mask),
                        static_cast<void*>(layer->blend_source_black),
                        static_cast<void*>(layer->blend_source_white),
                        static_cast<void*>(layer->blend_dest_black),
                        static_cast<void*>(layer->blend_dest_white)})
        psdr_free_block(image, block);
    // A released layer is in its zero state, so releasing it again does nothing.
    std::memset(layer, 0, sizeof *layer);
}

// Releases every layer before freeing the array itself, then resets it to an empty list, so a
// second call does nothing.
void free_layer_array(psdr_image* image) {
    if (image->layers) {
        for (int i = 0; i < image->layer_count; ++i) release_layer(image, &image->layers[i]);
        psdr_free_block(image, image->layers);
    }
    image->layers = nullptr;
    image->layer_count = 0;
}

}  // namespace

// Sets only these fields; every other one keeps its value, which for a freshly allocated layer
// array is zero.
void psdr_layer_defaults(psdr_layer* layer) {
    layer->type = PSDR_LAYER_PICTURE;
    layer->blend_mode = 0;
    layer->opacity = 255;
    layer->fill_opacity = 255;
    layer->blend_clipped = 1;
    layer->transparency_shapes = 1;
    layer->divider_blend_mode = 23;
    layer->mask_default_colour = 255;
    // The mask stays disabled until read_mask_data reads a flags byte.
    layer->mask_disabled = 1;
}

// Slot arrays are filled in order; on false nothing is stored, so release_layer will not free that
// record.
bool psdr_attach_extra(psdr_layer* layer, psdr_extra_kind kind, void* record) {
    if (layer->extra_count >= PSDR_MAX_EXTRA) return false;
    layer->extra_kinds[layer->extra_count] = kind;
    layer->extra_records[layer->extra_count] = record;
    ++layer->extra_count;
    return true;
}

psdr_status psdr_read_unicode_name(psdr_image* image, psdr_layer* layer) {
    return psdr_read_unicode(image, &layer->unicode_name_length, &layer->unicode_name);
}

// Reads 8 bytes: three colour bytes, an unused byte, then 4 skipped bytes.
psdr_status psdr_read_sheet_colour(psdr_image* image, psdr_layer* layer) {
    uint8_t r = psdr_stream_u8(image), g = psdr_stream_u8(image), b = psdr_stream_u8(image);
    psdr_stream_u8(image);
    layer->sheet_colour = psdr_pack_rgb(r, g, b);
    psdr_stream_skip(image, 4);
    return PSDR_OK;
}

psdr_status psdr_read_section_divider(psdr_image* image, psdr_layer* layer, int64_t length) {
    const uint32_t setting = psdr_stream_u32(image);
    layer->divider_setting = int32_t(setting);
    // Settings 1 and 2 open a folder and 3 closes one; any other value keeps the layer's current
    // type.
    if (setting == 1 || setting == 2) layer->type = PSDR_LAYER_FOLDER;
    if (setting == 3) layer->type = PSDR_LAYER_FOLDER_END;
    // Only a block of exactly 12 bytes carries the signature and blend key; in other lengths the
    // bytes after the setting are skipped by the caller's pop.
    if (length == 12) {
        uint8_t signature[4] = {};
        psdr_stream_read(image, signature, 4);
        if (!psdr_key_is(signature, "8BIM")) return PSDR_BAD_DIVIDER_SIGNATURE;
        // Without this key the layer keeps the divider blend mode from psdr_layer_defaults.
        layer->divider_blend_mode = psdr_stream_blend_key(image);
    }
    return PSDR_OK;
}

// Marks the layer's channels whose id the block lists; ids matching no channel are ignored. It
// relies on read_record having read the channel list before the blocks.
psdr_status psdr_read_blend_restrictions(psdr_image* image, psdr_layer* layer, int64_t length) {
    // As many identifiers as the block holds in the file, whatever its length says.
    int64_t count = length / kRestrictionBytes;
    if (count > psdr_bytes_left(image) / kRestrictionBytes) count = psdr_bytes_left(image) / kRestrictionBytes;
    for (int64_t i = 0; i < count; ++i) {
        const int32_t id = int32_t(psdr_stream_u32(image));
        for (int c = 0; c < layer->channel_count; ++c)
            if (layer->channels[c].id == id) {
                layer->channels[c].restricted = 1;
                break;
            }
    }
    return PSDR_OK;
}

// Reads the layer count, every record, then every record's channel data, inside one padded limit;
// a zero length means no layers.
psdr_status psdr_read_layer_info(psdr_image* image) {
    const int64_t length = psdr_stream_u32(image);
    if (length == 0) return PSDR_OK;
    if (psdr_status s = psdr_limit_push_padded(image, length)) return s;
    const int16_t signed_count = int16_t(psdr_stream_u16(image));
    // The count may be negative and is taken as its absolute value, but 32768 would not fit the
    // int16_t layer count.
    if (signed_count == INT16_MIN) {
        psdr_limit_pop(image);
        return PSDR_READ_ERROR;
    }
    const int count = std::abs(int(signed_count));
    // Records are sized before they are read: each takes its smallest size of the file at least.
    if (count > psdr_bytes_left(image) / kSmallestRecord) {
        psdr_limit_pop(image);
        return PSDR_READ_ERROR;
    }
    psdr_status status = PSDR_OK;
    if (count > 0) {
        image->layers = static_cast<psdr_layer*>(psdr_alloc(image, size_t(count) * sizeof(psdr_layer)));
        if (!image->layers) status = PSDR_NO_MEMORY;
        else image->layer_count = int16_t(count);
    }
    // All records come before any channel data in the file, so the records are read in full first.
    for (int i = 0; status == PSDR_OK && i < image->layer_count; ++i) {
        status = read_record(image, &image->layers[i]);
        // A layer that failed is freed, except after a bad block signature, where the record keeps
        // what was read; psdr_free_layer gives no bytes back to the budget.
        if (status != PSDR_OK && status != PSDR_BAD_BLOCK_SIGNATURE) psdr_free_layer(&image->layers[i]);
    }
    // Channel data is read in record order, each layer taking the lengths its record declared.
    for (int i = 0; status == PSDR_OK && i < image->layer_count; ++i) {
        status = psdr_read_layer_channels(image, &image->layers[i]);
        if (status != PSDR_OK) psdr_free_layer(&image->layers[i]);
    }
    psdr_limit_pop(image);
    // Folders are linked only once every layer has been read in full.
    if (status == PSDR_OK) link_folders(image);
    return status;
}

// Reads the global mask's colour, opacity and kind; any further bytes are skipped by the pop.
psdr_status psdr_read_global_mask(psdr_image* image) {
    const int64_t length = psdr_stream_u32(image);
    if (length == 0) return PSDR_OK;
    if (psdr_status s = psdr_limit_push(image, length)) return s;
    image->global_mask_colour = psdr_stream_colour(image);
    image->global_mask_opacity = int16_t(psdr_stream_u16(image));
    image->global_mask_kind = psdr_stream_u8(image);
    psdr_limit_pop(image);
    return PSDR_OK;
}

// Reads the layer information, the global mask and the global blocks after them, all inside the
// section's limit.
psdr_status psdr_read_layer_mask_section(psdr_image* image) {
    const int64_t length = psdr_stream_u32(image);
    // Both a zero and a length above INT32_MAX return before anything is read.
    if (length == 0 || length > INT32_MAX) return PSDR_OK;
    if (psdr_status s = psdr_limit_push(image, length)) return s;
    // Load tags of 3 and above skip the whole section through the pop.
    if (image->load_tag >= 3) {
        psdr_limit_pop(image);
        return PSDR_OK;
    }
    // The scratch stays for the image data, which reuses its mapped pages;
    // the load frees it at its end.
    psdr_status status = psdr_read_layer_info(image);
    if (status == PSDR_OK) status = psdr_read_global_mask(image);
    if (status != PSDR_OK) {
        psdr_limit_pop(image);
        return status;
    }
    psdr_status last = PSDR_OK;
    // A block header takes 12 bytes, so anything shorter is left for the pop to skip.
    while (psdr_bytes_left(image) > 12) {
        uint8_t signature[4] = {}, key[4] = {};
        psdr_stream_read(image, signature, 4);
        // A foreign signature ends the global blocks without an error.
        if (!psdr_key_is(signature, "8BIM")) break;
        psdr_stream_read(image, key, 4);
        if (psdr_key_is(key, "Lr16")) {
            // Its records replace the ones read so far.
            free_layer_array(image);
            // No length is read here: psdr_read_layer_info reads its own.
            last = psdr_read_layer_info(image);
            continue;
        }
        const int64_t block = psdr_stream_u32(image);
        // A block length passing the section is an error, and the loop stops with the section's
        // limit still to pop.
        if (psdr_limit_push(image, block) != PSDR_OK) {
            last = PSDR_READ_ERROR;
            break;
        }
        // Patterns are read one after another while at least 4 bytes remain in the block.
        if ((psdr_key_is(key, "Patt") || psdr_key_is(key, "Pat2")) && block >= 4)
            while (psdr_bytes_left(image) >= 4) last = psdr_read_pattern(image);
        psdr_limit_pop(image);
    }
    psdr_limit_pop(image);
    // Only the status of the most recent "Lr16" or pattern read is returned; other blocks do not
    // set it.
    return last;
}

// The null image frees the blocks without giving their bytes back to any budget.
void psdr_free_layer(psdr_layer* layer) { release_layer(nullptr, layer); }

// Nulls each pointer and capacity after freeing it, so the scratch can be grown again from empty
// and a second call frees nothing.
void psdr_free_scratch(psdr_image* image) {
    psdr_free_block(image, image->channel_scratch);
    image->channel_scratch = nullptr;
    image->channel_scratch_capacity = 0;
    psdr_free_block(image, image->compressed_scratch);
    image->compressed_scratch = nullptr;
    image->compressed_scratch_capacity = 0;
}

// Frees the layers, the compressed scratch and the patterns; the channel scratch is left for
// psdr_free_scratch.
void psdr_free_layers(psdr_image* image) {
    free_layer_array(image);
    psdr_free_block(image, image->compressed_scratch);
    image->compressed_scratch = nullptr;
    image->compressed_scratch_capacity = 0;
    psdr_free_patterns(image);
}

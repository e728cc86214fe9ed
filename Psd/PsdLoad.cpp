// Entry points: load a document section by section, release everything it owns.

#include "Psd/PsdInternal.h"

namespace {
// On allocation failure the file is closed here; otherwise it is stored in the image and released
// through psdr_stream_close or psdr_free.
psdr_status load_opened(FILE* file, const char* path, psdr_image** out, psdr_load_tag tag,
                        size_t budget) {
    auto* image = static_cast<psdr_image*>(psdr_mem_alloc(sizeof(psdr_image)));
    if (!image) {
        psdr_file_close(file);
        return PSDR_NO_MEMORY;
    }
    image->path = path;
    image->file = file;
    image->budget = budget;
    image->section_state = 0;
    image->file_length = psdr_file_size(file);
    image->load_tag = tag;
    // Reads every section in order; on failure the partly filled image is released with psdr_free
    // and *out is set to null, so no half-loaded image is handed out.
    psdr_status status = psdr_read_sections(image);
    if (status != PSDR_OK) {
        psdr_free(image);
        *out = nullptr;
        return status;
    }
    // After a successful read the stream is closed and the budget ended before the image is
    // returned; psdr_free makes both calls again when the image is released.
    psdr_stream_close(image);
    psdr_budget_end(image);
    *out = image;
    return PSDR_OK;
}
}  // namespace

// Same as psdr_load_tagged with tag 0, under which every section is read and a flat layer is built
// for a document with no layers.
psdr_status psdr_load(psdr_image** out, const char* path) { return psdr_load_tagged(path, out, 0); }

psdr_status psdr_load_tagged(const char* path, psdr_image** out, psdr_load_tag tag) {
    // Arguments are checked before anything is opened: a null out reports PSDR_INVALID_IMAGE and a
    // null path PSDR_INVALID_FILE.
    if (!out) return PSDR_INVALID_IMAGE;
    if (!path) return PSDR_INVALID_FILE;
    FILE* file = psdr_file_open(path);
    if (!file) return PSDR_INVALID_FILE;
    return load_opened(file, path, out, tag, PSDR_DEFAULT_BUDGET);
}

psdr_status psdr_load_opened(FILE* file, psdr_image** out, psdr_load_tag tag) {
    return psdr_load_file(file, out, tag, PSDR_DEFAULT_BUDGET);
}

// Unlike the path entry point, a null out here still closes the given file, because the file was
// passed in with it; the image gets no path.
psdr_status psdr_load_file(FILE* file, psdr_image** out, psdr_load_tag tag, size_t budget) {
    if (!out) {
        if (file) psdr_file_close(file);
        return PSDR_INVALID_IMAGE;
    }
    if (!file) return PSDR_INVALID_FILE;
    return load_opened(file, nullptr, out, tag, budget);
}

psdr_status psdr_read_sections(psdr_image* image) {
    // An empty file, or one whose size could not be found, fails before any section is read.
    if (image->file_length <= 0) return PSDR_READ_ERROR;
    // Walks section_state from 0 to 5; each case sets the next state before its status is checked,
    // so after a failure the state already names the following section.
    for (;;) {
        psdr_status status = PSDR_OK;
        switch (image->section_state) {
        case 0:
            status = psdr_read_header(image);
            // Load tag 1 jumps from the header straight to the final state, so colour mode data,
            // resources, layers and image data are skipped.
            image->section_state = image->load_tag == 1 ? 5 : 1;
            break;
        case 1:
            status = psdr_read_colour_mode_data(image);
            image->section_state = 2;
            break;
        case 2:
            status = psdr_read_resources(image);
            image->section_state = 3;
            break;
        case 3:
            status = psdr_read_layer_mask_section(image);
            image->section_state = 4;
            break;
        case 4:
            status = psdr_read_image_data(image);
            image->section_state = 5;
            break;
        default:
            // Scratch kept from section to section goes with the load.
            psdr_free_scratch(image);
            return PSDR_OK;
        }
        if (status != PSDR_OK) return status;
    }
}

// Releases the parts in a fixed order and frees the image struct last, because each release helper
// reads from it; a null image reports PSDR_INVALID_IMAGE.
psdr_status psdr_free(psdr_image* image) {
    if (!image) return PSDR_INVALID_IMAGE;
    psdr_budget_end(image);
    psdr_free_colour_table(image);
    psdr_free_resources(image);
    psdr_free_layers(image);
    psdr_free_merged(image);
    psdr_stream_close(image);
    psdr_mem_free(image);
    return PSDR_OK;
}

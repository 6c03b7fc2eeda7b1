/*
 * Turns PNG and JPEG bytes into RGBA8 pictures, and pictures back into PNG. The file and asset
 * loaders fetch the bytes and hand them to DecodeImage, which picks a decoder by signature;
 * SavePng encodes in memory first and then writes the file. Both decoders empty the output, build
 * the picture in a separate heap object and move it out only on success. Errors inside libpng and
 * libjpeg jump back to the setjmp in the calling function, so every path after it runs through one
 * cleanup block at the end.
 */
#include "platform/render/image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <png.h>

#include "platform/assets/atomic_file.h"
#include "platform/assets/resources.h"
#include "platform/log.h"

namespace engine {

// Negative sides become 0, which leaves pixels empty. The product is widened before multiplying:
// 30000x30000x4 is 3,600,000,000 bytes, too many for an int.
Image::Image(int w, int h, glm::u8vec4 fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

glm::u8vec4 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Rows are packed without padding: in a picture 10 wide, pixel (3,2) starts at byte (2*10+3)*4
    // = 92.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void Image::Set(int x, int y, glm::u8vec4 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    pixels[i] = c.r;
    pixels[i + 1] = c.g;
    pixels[i + 2] = c.b;
    pixels[i + 3] = c.a;
}

void Image::FlipVertically() {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Stops at the middle: with 5 rows it swaps 0 with 4 and 1 with 3, and row 2 stays in place.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Accepts sides from 1 to kMaxImageSide inclusive. The wide parameters let unsigned 32-bit header
// values arrive without turning negative.
bool SizeAcceptable(long long w, long long h, std::string* error) {
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        SetError(error, "picture size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range");
        return false;
    }
    return true;
}

// libpng reports through longjmp; the message is kept so the caller can say why.
struct PngReadState {
    // A view only; the caller's buffer has to outlive the decode.
    std::span<const std::uint8_t> bytes;
    // Next unread byte. It never passes bytes.size(), which keeps the subtraction in PngRead from
    // wrapping round.
    std::size_t offset = 0;
    std::string message;
};

// libpng requires that an error handler never returns. The message is stored before the jump,
// because the code after setjmp reads it from the same state.
void PngError(png_structp png, png_const_charp msg) {
    if (auto* st = static_cast<PngReadState*>(png_get_error_ptr(png))) st->message = msg ? msg : "png error";
    png_longjmp(png, 1);
}
// Warnings are dropped, since libpng carries on after them.
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* st = static_cast<PngReadState*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to the offset, so a huge length cannot
    // overflow. With 100 bytes and offset 90, a request for 20 exceeds the remaining 10 and
    // png_error jumps out before the copy.
    if (length > st->bytes.size() - st->offset) png_error(png, "file is truncated");
    std::memcpy(out, st->bytes.data() + st->offset, length);
    st->offset += length;
}

}  // namespace

bool DecodePng(std::span<const std::uint8_t> bytes, Image& out, std::string* error) {
    out = Image{};
    // The length test comes first because the signature check reads 8 bytes.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        SetError(error, "not a PNG file");
        return false;
    }
    PngReadState st{bytes, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, PngError, PngWarning);
    if (!png) {
        SetError(error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Kept outside the setjmp frame so that a longjmp cannot leave it half-built.
    Image* result = new Image();
    // On the heap for the same reason as result. Neither pointer changes after setjmp, so both
    // still hold their values after a jump and can be deleted.
    std::vector<png_bytep>* rows = new std::vector<png_bytep>();
    volatile bool ok = false;  // set after setjmp, read after a longjmp
    // Returns 0 when first reached. An error raised by a later libpng call lands here again with a
    // nonzero value and takes the error branch.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &st, PngRead);
        // Set before the header is read, so that libpng itself turns down larger pictures.
        png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
        png_read_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info);
        const png_uint_32 h = png_get_image_height(png, info);
        if (SizeAcceptable(w, h, error)) {
            const int colorType = png_get_color_type(png, info);
            const int depth = png_get_bit_depth(png, info);
            // From here the file's format is brought to 8-bit RGBA. A 4-bit palette picture
            // without transparency, for example, becomes RGB and then gets a filler byte of 255,
            // giving 4 bytes per pixel.
            if (depth == 16) png_set_strip_16(png);
            if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
            if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
            // Palette alpha or a single transparent colour becomes a real alpha channel, which is
            // why the filler below leaves such pictures out.
            if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
            if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
                png_set_gray_to_rgb(png);
            if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
                png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            png_set_interlace_handling(png);
            // Has to follow all the transformations: it makes the row size checked next describe
            // the converted pixels.
            png_read_update_info(png, info);
            // The row pointers below are spaced w*4 bytes apart, so a picture 100 wide must give
            // exactly 400. Longer rows would run into the next one and past the end of the buffer.
            if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4)
                png_error(png, "unsupported pixel layout");
            *result = Image(static_cast<int>(w), static_cast<int>(h));
            // These point into result's pixels, which must not be resized until the read is over.
            rows->resize(h);
            for (png_uint_32 y = 0; y < h; ++y)
                (*rows)[y] = result->pixels.data() + static_cast<std::size_t>(y) * w * 4;
            png_read_image(png, rows->data());
            // Reads on to the end of the file, so damage after the last row also counts as
            // failure; ok is set only after it.
            png_read_end(png, nullptr);
            ok = true;
        }
    } else if (info) {
        SetError(error, "corrupt PNG: " + st.message);
    }
    // Reached after success, a refused size and a jump alike.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (ok) out = std::move(*result);
    delete rows;
    delete result;
    return ok;
}

namespace {
struct JpegError {
    // Must stay the first member: JpegExit casts libjpeg's pointer to this manager back to the
    // whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};
// Replaces the library's default handler, which would end the process. The text is formatted
// before the jump, while the error details are still in place.
void JpegExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}
void JpegQuiet(j_common_ptr, int) {}
}  // namespace

bool DecodeJpeg(std::span<const std::uint8_t> bytes, Image& out, std::string* error) {
    out = Image{};
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) {
        SetError(error, "not a JPEG file");
        return false;
    }
    // Zeroed so that the destroy call at the end finds null pointers if setup fails early.
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    // The handlers are replaced after jpeg_std_error, since that fills in the whole table.
    err.mgr.error_exit = JpegExit;
    err.mgr.emit_message = JpegQuiet;
    Image* result = new Image();
    std::vector<std::uint8_t>* row = new std::vector<std::uint8_t>();
    volatile bool ok = false;  // set after setjmp, read after a longjmp
    // Placed before the decompressor is created, because creation can raise an error too.
    if (setjmp(err.jump) == 0) {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        // Checked between header and decompression, before the pixel buffer for that size is
        // allocated.
        if (SizeAcceptable(cinfo.image_width, cinfo.image_height, error)) {
            // Reading the header picks a default output space, so this has to come after it and
            // before decompression starts. The loop below depends on 3 bytes per pixel.
            cinfo.out_color_space = JCS_RGB;
            jpeg_start_decompress(&cinfo);
            const int w = static_cast<int>(cinfo.output_width);
            const int h = static_cast<int>(cinfo.output_height);
            *result = Image(w, h);
            row->resize(static_cast<std::size_t>(w) * 3);
            while (cinfo.output_scanline < cinfo.output_height) {
                // Taken before the read, which advances output_scanline and so moves the loop on.
                const int y = static_cast<int>(cinfo.output_scanline);
                JSAMPROW rp = row->data();
                jpeg_read_scanlines(&cinfo, &rp, 1);
                std::uint8_t* dst = result->pixels.data() + static_cast<std::size_t>(y) * w * 4;
                // Widens RGB to RGBA: pixel 2 is read from bytes 6 to 8 and written to bytes 8 to
                // 11, with alpha fixed at opaque.
                for (int x = 0; x < w; ++x) {
                    dst[x * 4] = (*row)[x * 3];
                    dst[x * 4 + 1] = (*row)[x * 3 + 1];
                    dst[x * 4 + 2] = (*row)[x * 3 + 2];
                    dst[x * 4 + 3] = 255;
                }
            }
            jpeg_finish_decompress(&cinfo);
            ok = true;
        }
    } else {
        SetError(error, std::string("corrupt JPEG: ") + err.message);
    }
    jpeg_destroy_decompress(&cinfo);
    if (ok) out = std::move(*result);
    delete row;
    delete result;
    return ok;
}

bool DecodeImage(std::span<const std::uint8_t> bytes, Image& out, std::string* error) {
    if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return DecodePng(bytes, out, error);
    // Two bytes are enough to choose the decoder; DecodeJpeg tests the third itself.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8) return DecodeJpeg(bytes, out, error);
    out = Image{};
    SetError(error, "neither a PNG nor a JPEG file");
    return false;
}

namespace {
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    v->insert(v->end(), data, data + length);
}
// Nothing to flush, as the output is a vector in memory.
void PngFlush(png_structp) {}
}  // namespace

bool EncodePng(const Image& image, std::vector<std::uint8_t>& out, std::string* error) {
    out.clear();
    if (!SizeAcceptable(image.width, image.height, error)) return false;
    // pixels is public and may have been changed apart from the size. The row pointers below trust
    // this check: 2x2 needs exactly 16 bytes.
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        SetError(error, "pixel buffer does not match the picture size");
        return false;
    }
    PngReadState st{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st, PngError, PngWarning);
    if (!png) {
        SetError(error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<png_const_bytep>* rows =
        new std::vector<png_const_bytep>(static_cast<std::size_t>(image.height));
    volatile bool ok = false;  // set after setjmp, read after a longjmp
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, PngWrite, PngFlush);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
                     8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 6);
        // Points at the caller's pixels without copying them.
        for (int y = 0; y < image.height; ++y)
            (*rows)[static_cast<std::size_t>(y)] =
                image.pixels.data() + static_cast<std::size_t>(y) * image.width * 4;
        png_write_info(png, info);
        png_write_image(png, const_cast<png_bytepp>(rows->data()));
        png_write_end(png, nullptr);
        ok = true;
    } else {
        SetError(error, "PNG encoding failed: " + st.message);
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    delete rows;
    // Drops whatever PngWrite had appended before the failure.
    if (!ok) out.clear();
    return ok;
}

bool LoadImageFile(const std::string& path, Image& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out = Image{};
        SetError(error, "cannot open " + path);
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeImage(bytes, out, error);
}

bool SavePng(const Image& image, const std::string& path, std::string* error) {
    std::vector<std::uint8_t> bytes;
    // Encoding finishes before the path is touched, so a picture that cannot be encoded leaves an
    // existing file alone.
    if (!EncodePng(image, bytes, error)) return false;
    return WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

// A missing asset returns false without logging here; a picture that fails to decode is logged
// with the reason.
bool LoadImageAsset(std::string_view relPath, Image& out) {
    std::optional<std::string> bytes = Resources::LoadText(relPath);
    if (!bytes) {
        out = Image{};
        return false;
    }
    std::string why;
    // The string serves as a byte buffer. Its size is passed on, so zero bytes inside the picture
    // don't end it.
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    if (!DecodeImage(std::span<const std::uint8_t>(data, bytes->size()), out, &why)) {
        Log::Error("[Resources] picture \"", relPath, "\": ", why);
        return false;
    }
    return true;
}

}  // namespace engine

#include "platform/x11/shm_presenter.h"

#include "platform/x11/x_connection.h"
#include "platform/x11/x_windows.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::x11 {
namespace {

constexpr int kBands = 4;

// Until the server has carried out every request sent before on `c`.
void sync(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

}  // namespace

std::unique_ptr<ShmPresenter> ShmPresenter::forWindow(uint32_t window) {
    // Asked on the application's connection, where the window was made: its answer
    // also says that the server has the window.
    xcb_connection_t* c = xConnection();
    if (!c || !window) return nullptr;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool fits = g && a && takesSurfacePixels(c, a->visual, g->depth);
    const uint8_t depth = g ? g->depth : 0;
    std::free(g);
    std::free(a);
    if (!fits) return nullptr;
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(own)) {
        xcb_disconnect(own);
        return nullptr;
    }
    return std::unique_ptr<ShmPresenter>(new ShmPresenter(own, window, depth));
}

ShmPresenter::ShmPresenter(xcb_connection_t* own, uint32_t window, uint8_t depth)
    : c_(own), window_(window), depth_(depth) {
    gc_ = xcb_generate_id(c_);
    const uint32_t noExposures = 0;
    xcb_create_gc(c_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    blackGc_ = xcb_generate_id(c_);
    const uint32_t black[] = {0, 0};
    xcb_create_gc(c_, blackGc_, window_, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, black);
    maxRequestBytes_ = xcb_get_maximum_request_length(c_) * 4;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c_, &xcb_shm_id);
    shm_ = shm && shm->present;
    if (!shm_) return;
    completion_ = uint8_t(shm->first_event + XCB_SHM_COMPLETION);
    memory_ = DrawMemory{this, &ShmPresenter::allocate, &ShmPresenter::release};
}

// The server lets go of the segments and the graphics contexts with the connection.
ShmPresenter::~ShmPresenter() {
    // A put still pending was made while drawing went on: its surface, which waits
    // before its pixels go, is still there and must forget this presenter.
    if (bandsDone_ < bands_.size()) draw_set_pending_read(drawnWhileRead_, nullptr, 0, nullptr, nullptr);
    xcb_disconnect(c_);
    for (const Segment& s : segments_) shmdt(s.address);
}

void* ShmPresenter::allocate(void* context, size_t bytes) {
    auto* self = static_cast<ShmPresenter*>(context);
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    const uint32_t seg = xcb_generate_id(self->c_);
    xcb_generic_error_t* error = xcb_request_check(self->c_, xcb_shm_attach_checked(self->c_, seg, uint32_t(id), 1));
    // Attached or not, the segment goes when the last of the two lets it go.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(address);
        return nullptr;
    }
    try {
        self->segments_.push_back({address, seg});
    } catch (...) {
        xcb_shm_detach(self->c_, seg);
        shmdt(address);
        return nullptr;
    }
    return address;
}

void ShmPresenter::release(void* context, void* block) {
    auto* self = static_cast<ShmPresenter*>(context);
    self->waitForCompletion();
    const auto s = std::find_if(self->segments_.begin(), self->segments_.end(),
                                [block](const Segment& k) { return k.address == block; });
    if (s == self->segments_.end()) return;
    // Detached on the server before the memory goes here.
    xcb_shm_detach(self->c_, s->id);
    sync(self->c_);
    shmdt(s->address);
    self->segments_.erase(s);
}

void ShmPresenter::putPlain(DrawSurface s, const DrawRect& r) {
    // As many rows per request as the server takes.
    const int width = draw_width(s);
    const uint32_t rowBytes = uint32_t(r.w) * 4;
    const int rowsPerRequest = std::max<int>(1, int((maxRequestBytes_ - 64) / rowBytes));
    std::vector<uint32_t> rows;
    for (int y = r.y; y < r.y + r.h; y += rowsPerRequest) {
        const int n = std::min(rowsPerRequest, r.y + r.h - y);
        rows.resize(size_t(n) * size_t(r.w));
        for (int j = 0; j < n; ++j)
            std::copy_n(draw_pixels(s) + size_t(y + j) * size_t(width) + size_t(r.x), r.w, rows.data() + size_t(j) * size_t(r.w));
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, uint16_t(r.w), uint16_t(n), int16_t(r.x), int16_t(y), 0,
                      depth_, uint32_t(rows.size() * 4), reinterpret_cast<const uint8_t*>(rows.data()));
    }
}

void ShmPresenter::put(DrawSurface s, const DrawRect* rects, int count, bool whileDrawing) {
    draw_wait_pending_read(s);
    waitForCompletion();
    if (std::exchange(windowChanged_, false)) sync(xConnection());
    const int w = draw_width(s), h = draw_height(s);
    const uint32_t* pixels = draw_pixels(s);
    const auto segment = std::find_if(segments_.begin(), segments_.end(),
                                      [pixels](const Segment& k) { return k.address == pixels; });
    // First what lies beyond the surface (windows start at (0, 0): right of it or
    // below), so that the last put's word also covers the black.
    std::vector<xcb_rectangle_t> beyond;
    for (int i = 0; i < count; ++i) {
        const DrawRect& r = rects[i];
        auto add = [&](int ax, int ay, int bx, int by) {
            if (bx > ax && by > ay) beyond.push_back({int16_t(ax), int16_t(ay), uint16_t(bx - ax), uint16_t(by - ay)});
        };
        const int right = r.x + r.w, bottom = r.y + r.h;
        add(std::max(r.x, w), r.y, right, bottom);
        add(r.x, std::max(r.y, h), std::min(right, std::max(r.x, w)), bottom);
    }
    if (!beyond.empty()) xcb_poly_fill_rectangle(c_, window_, blackGc_, uint32_t(beyond.size()), beyond.data());
    std::vector<DrawRect> in;
    for (int i = 0; i < count; ++i) {
        const DrawRect& r = rects[i];
        const int x0 = std::clamp(r.x, 0, w), x1 = std::clamp(r.x + r.w, 0, w);
        const int y0 = std::clamp(r.y, 0, h), y1 = std::clamp(r.y + r.h, 0, h);
        if (x1 > x0 && y1 > y0) in.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    if (segment == segments_.end() || in.empty()) {
        for (const DrawRect& r : in) putPlain(s, r);
        // A reply comes only after the server has carried out the puts before it.
        sync(c_);
        return;
    }
    // While drawing goes on, a band of rows at a time (a quarter of the surface), the
    // server telling when it is done with each, so that the next frame may draw in
    // the first bands while the server still reads the last.
    const int bands = whileDrawing ? kBands : 1;
    bands_.clear();
    bandsDone_ = 0;
    for (int b = 0; b < bands; ++b) {
        const int top = h * b / bands, bottom = h * (b + 1) / bands;
        std::vector<DrawRect> band;
        for (const DrawRect& r : in) {
            const int y0 = std::max(r.y, top), y1 = std::min(r.y + r.h, bottom);
            if (y1 > y0) band.push_back({r.x, y0, r.w, y1 - y0});
        }
        for (size_t i = 0; i < band.size(); ++i) {
            const DrawRect& r = band[i];
            const bool tell = i + 1 == band.size();
            const uint32_t sent = xcb_shm_put_image(c_, window_, gc_, uint16_t(w), uint16_t(h), uint16_t(r.x),
                                                    uint16_t(r.y), uint16_t(r.w), uint16_t(r.h), int16_t(r.x),
                                                    int16_t(r.y), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, tell, segment->id, 0)
                                      .sequence;
            if (tell) bands_.push_back({bottom, sent});
        }
    }
    xcb_flush(c_);
    drawnWhileRead_ = s;
    if (!whileDrawing || !draw_set_pending_read(s, in.data(), int32_t(in.size()), &ShmPresenter::waitForServer, this))
        waitForCompletion();
}

int32_t ShmPresenter::waitForServer(void* context, DrawSurface, int32_t row) {
    auto* self = static_cast<ShmPresenter*>(context);
    while (self->bandsDone_ < self->bands_.size() &&
           (self->bandsDone_ == 0 || self->bands_[self->bandsDone_ - 1].end <= row))
        self->waitForBand();
    return self->bandsDone_ < self->bands_.size() && self->bandsDone_ > 0 ? self->bands_[self->bandsDone_ - 1].end
                                                                           : INT32_MAX;
}

// The server tells when a band's last put is done, and a put that failed (the window
// gone) comes back as its error instead; a connection that broke tells nothing more.
void ShmPresenter::waitForBand() {
    while (xcb_generic_event_t* e = xcb_wait_for_event(c_)) {
        const uint8_t type = e->response_type & 0x7F;
        const bool done = type == completion_ || (type == 0 && reinterpret_cast<xcb_generic_error_t*>(e)->full_sequence ==
                                                                    bands_[bandsDone_].lastPut);
        std::free(e);
        if (done) {
            ++bandsDone_;
            return;
        }
    }
    bandsDone_ = bands_.size();
}

void ShmPresenter::waitForCompletion() {
    while (bandsDone_ < bands_.size()) waitForBand();
}

void keepBlack(uint32_t window) {
    xcb_connection_t* c = xConnection();
    if (!c || !window) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t black = screen ? screen->black_pixel : 0;
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXEL, &black);
    xcb_clear_area(c, 0, window, 0, 0, 0, 0);
    xcb_flush(c);
}

}  // namespace platform::x11

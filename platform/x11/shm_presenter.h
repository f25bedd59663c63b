// A drawing surface presented in an X window from shared memory: the surface's pixels
// live in MIT-SHM segments the X server reads, so what the engine draws reaches the
// window in the server's one copy, sent as the rectangles that changed. The puts go
// on a connection of the presenter's own, whose answers no other thread reads: the
// server's word that a put is done wakes the drawing thread itself.
#pragma once

#include "platform/draw/draw.h"

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace platform::x11 {

class ShmPresenter {
public:
    // Null without an X display, or where the window's pixels are not 32-bit true
    // colour in the surfaces' byte order; then the window is drawn the usual way.
    static std::unique_ptr<ShmPresenter> forWindow(uint32_t window);
    ~ShmPresenter();
    ShmPresenter(const ShmPresenter&) = delete;
    ShmPresenter& operator=(const ShmPresenter&) = delete;

    // Where the presented surface's pixels are to live (draw_set_memory). Where the
    // server cannot attach a segment (a display on another machine) it gives none.
    const DrawMemory& memory() const { return memory_; }

    // Puts the rectangles of `s` at the same place in the window, black where they
    // lie beyond the surface. Returns once the server has read them, so that the next
    // frame may be drawn over them; or, `whileDrawing`, at once, the surface told to
    // wait for the server before anything changes a pixel in them: the next frame
    // then draws elsewhere, and in the bands of rows the server is done with, while
    // the server reads the rest. Either way a put first waits until the server is
    // done with the one before.
    void put(DrawSurface s, const DrawRect* rects, int count, bool whileDrawing = false);

    // The window was mapped or changed on the application's connection: the next put
    // waits until the server has carried that out, or the put would land before it.
    void followWindowChange() { windowChanged_ = true; }

    // Returns once the server is done with every put so far.
    void waitForCompletion();

private:
    struct Segment {
        void* address = nullptr;
        uint32_t id = 0;  // the server's name for it
    };
    ShmPresenter(xcb_connection_t* own, uint32_t window, uint8_t depth);
    static void* allocate(void* context, size_t bytes);
    static void release(void* context, void* block);
    void putPlain(DrawSurface s, const DrawRect& r);
    void waitForBand();
    static int32_t waitForServer(void* context, DrawSurface, int32_t row);

    xcb_connection_t* c_;  // the presenter's own
    uint32_t window_;
    uint8_t depth_;
    uint8_t completion_ = 0;  // the type of the server's event that a put is done
    uint32_t gc_ = 0, blackGc_ = 0;
    uint32_t maxRequestBytes_ = 0;
    bool shm_ = false;
    bool windowChanged_ = true;
    // The bands of rows of the last put, top down, each told done by the server
    // after its last put; those before `bandsDone_` are.
    struct Band {
        int32_t end = 0;       // the row below it
        uint32_t lastPut = 0;  // its last request
    };
    std::vector<Band> bands_;
    size_t bandsDone_ = 0;
    DrawSurface drawnWhileRead_ = 0;  // the surface told to wait for them
    std::vector<Segment> segments_;
    DrawMemory memory_{};
};

// Has the server keep the window black wherever nothing is put, so that the client
// needs no buffer of its own behind it.
void keepBlack(uint32_t window);

}  // namespace platform::x11

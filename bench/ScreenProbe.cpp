// Times from an action to a picture on screen, watched from outside the program: a rectangle of
// the screen is read back from the X server every few milliseconds and the moment it reaches
// its final look is reported. The same measure for every program, whoever drew the pixels.
//   glimmora_screen_probe X Y W H [--quiet MS] [--settle MS] [--timeout MS] [--poll MS]
//                         [--output FILE] (--key KEYSYM | -- COMMAND ARGS...)
// Waits until the rectangle has not changed for --quiet ms (300), takes it as the "before",
// then presses and releases the key through XTEST, or becomes the command (exec, so that the
// caller started the program itself and may wait for it) while a forked copy watches. Reads the
// rectangle every --poll ms (2) until it has stayed the same for --settle ms (2000) after a
// change, or --timeout ms (30000) pass, and writes one line of key=value pairs to --output
// (written whole at once) or standard output:
//   shown_ms: the first read from which every read is within a tenth of the before-to-final
//   difference of the final look; first_change_ms: the first read that differed; frames:
//   distinct looks seen; polls; poll_ms: mean time between reads; difference: mean per colour
//   byte, before to final; spread: the final look's standard deviation of grey (a photograph
//   has texture, an empty window or a plain picture next to none).
// shown_ms=none when nothing changed or the timeout passed. Exits 2 on wrong arguments or no
// display.

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
using TFrame = std::vector<std::uint8_t>;

struct TLook {
    double Ms; // since the action
    TFrame Pixels;
};

struct TProbeOptions {
    int X = 0, Y = 0, W = 0, H = 0;
    int QuietMs = 300, SettleMs = 2000, TimeoutMs = 30000;
    double PollMs = 2;
    std::string Key;
    std::string Output; // empty: standard output
    char** Command = nullptr;
};

double MsSince(TClock::time_point start) {
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// The rectangle as the server holds it (the composited screen, with a compositor), 32 bits a
// pixel; empty when it cannot be read.
TFrame Grab(xcb_connection_t* c, xcb_window_t root, const TProbeOptions& o) {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, std::int16_t(o.X), std::int16_t(o.Y),
                      std::uint16_t(o.W), std::uint16_t(o.H), ~0u),
        nullptr);
    if (!reply)
        return {};
    const std::uint8_t* data = xcb_get_image_data(reply);
    TFrame frame(data, data + xcb_get_image_data_length(reply));
    std::free(reply);
    return frame;
}

// Mean absolute difference per colour byte (the fourth byte of each pixel is padding).
double Difference(const TFrame& a, const TFrame& b) {
    if (a.size() != b.size() || a.empty())
        return 255;
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3)
            continue;
        sum += std::abs(int(a[i]) - int(b[i]));
        ++n;
    }
    return sum / double(n);
}

// Standard deviation of the grey level over the pixels.
double Spread(const TFrame& f) {
    double sum = 0, squares = 0;
    const std::size_t n = f.size() / 4;
    for (std::size_t i = 0; i + 3 < f.size(); i += 4) {
        const double grey = (f[i] + f[i + 1] + f[i + 2]) / 3.0;
        sum += grey;
        squares += grey * grey;
    }
    if (n == 0)
        return 0;
    const double mean = sum / double(n);
    return std::sqrt(std::max(0.0, squares / double(n) - mean * mean));
}

xcb_keycode_t KeycodeOf(xcb_connection_t* c, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr);
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    xcb_keycode_t found = 0;
    for (int i = 0; i < count * map->keysyms_per_keycode && !found; ++i)
        if (syms[i] == keysym)
            found = xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
    std::free(map);
    return found;
}

xcb_extension_t XTest = {"XTEST", 0};

// XTEST's FakeInput, as xdotool sends it: a key event from the server's own test device.
void FakeKey(xcb_connection_t* c, std::uint8_t type, xcb_keycode_t keycode) {
    static const xcb_protocol_request_t request = {2, &XTest, 2 /* FakeInput */, 1};
    std::uint8_t body[36] = {};
    body[4] = type;
    body[5] = keycode;
    iovec parts[4];
    parts[2].iov_base = body;
    parts[2].iov_len = sizeof body;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    xcb_send_request(c, 0, parts + 2, &request);
}

bool ParseArguments(int argc, char** argv, TProbeOptions& o) {
    if (argc < 6)
        return false;
    o.X = std::atoi(argv[1]);
    o.Y = std::atoi(argv[2]);
    o.W = std::atoi(argv[3]);
    o.H = std::atoi(argv[4]);
    for (int i = 5; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--" && i + 1 < argc) {
            o.Command = argv + i + 1;
            break;
        }
        if (i + 1 >= argc)
            return false;
        const char* v = argv[++i];
        if (a == "--quiet")
            o.QuietMs = std::atoi(v);
        else if (a == "--settle")
            o.SettleMs = std::atoi(v);
        else if (a == "--timeout")
            o.TimeoutMs = std::atoi(v);
        else if (a == "--poll")
            o.PollMs = std::atof(v);
        else if (a == "--key")
            o.Key = v;
        else if (a == "--output")
            o.Output = v;
        else
            return false;
    }
    return o.W > 0 && o.H > 0 && (o.Command != nullptr) != !o.Key.empty();
}

// Waits until the rectangle has stayed the same for quiet ms and returns it.
TFrame QuietLook(xcb_connection_t* c, xcb_window_t root, const TProbeOptions& o) {
    TFrame look = Grab(c, root, o);
    auto since = TClock::now();
    const auto start = since;
    while (MsSince(since) < o.QuietMs && MsSince(start) < o.TimeoutMs) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(o.PollMs));
        TFrame now = Grab(c, root, o);
        if (now != look) {
            look = std::move(now);
            since = TClock::now();
        }
    }
    return look;
}

} // namespace

int main(int argc, char** argv) {
    TProbeOptions o;
    if (!ParseArguments(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s X Y W H [--quiet MS] [--settle MS] [--timeout MS] "
                     "[--poll MS] [--output FILE] (--key KEYSYM | -- COMMAND ARGS...)\n",
                     argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "screen probe: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_keycode_t keycode = 0;
    if (!o.Key.empty()) {
        keycode = KeycodeOf(c, xcb_keysym_t(std::strtoul(o.Key.c_str(), nullptr, 0)));
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &XTest);
        if (!keycode || !xtest || !xtest->present) {
            std::fprintf(stderr, "screen probe: cannot press key %s\n", o.Key.c_str());
            return 2;
        }
    }

    const TFrame before = QuietLook(c, root, o);
    const auto start = TClock::now();
    if (o.Command) {
        // The program keeps this process's id, so the caller can stop it and wait for it; the
        // watching goes on in a copy.
        const pid_t watcher = fork();
        if (watcher > 0) {
            execvp(o.Command[0], o.Command);
            std::perror(o.Command[0]);
            _exit(127);
        }
        if (watcher < 0)
            return 2;
        c = xcb_connect(nullptr, nullptr); // the parent's connection is the program's now
        if (xcb_connection_has_error(c))
            return 2;
    } else {
        FakeKey(c, 2 /* KeyPress */, keycode);
        FakeKey(c, 3 /* KeyRelease */, keycode);
        xcb_flush(c);
    }
    std::vector<TLook> looks;
    int polls = 0;
    double lastChange = -1;
    bool timedOut = false;
    const TFrame* last = &before;
    for (;;) {
        const double now = MsSince(start);
        if (now > o.TimeoutMs) {
            timedOut = true;
            break;
        }
        if (lastChange >= 0 && now - lastChange > o.SettleMs)
            break;
        TFrame frame = Grab(c, root, o);
        ++polls;
        if (!frame.empty() && frame != *last) {
            lastChange = MsSince(start);
            looks.push_back({lastChange, std::move(frame)});
            last = &looks.back().Pixels;
        }
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(o.PollMs));
    }
    const double elapsed = MsSince(start);
    xcb_disconnect(c);

    char line[512];
    if (looks.empty() || timedOut) {
        std::snprintf(line, sizeof line, "shown_ms=none polls=%d timed_out=%d\n", polls,
                      int(timedOut));
    } else {
        const TFrame& final = looks.back().Pixels;
        const double whole = Difference(before, final);
        std::size_t shown = looks.size() - 1;
        while (shown > 0 && Difference(looks[shown - 1].Pixels, final) <= whole / 10)
            --shown;
        std::snprintf(line, sizeof line,
                      "shown_ms=%.1f first_change_ms=%.1f frames=%zu polls=%d poll_ms=%.2f "
                      "difference=%.1f spread=%.1f\n",
                      looks[shown].Ms, looks.front().Ms, looks.size(), polls, elapsed / polls,
                      whole, Spread(final));
    }
    if (o.Output.empty()) {
        std::fputs(line, stdout);
    } else {
        const std::string part = o.Output + ".part";
        std::ofstream(part) << line;
        std::rename(part.c_str(), o.Output.c_str());
    }
    return 0;
}

// The password from setting to use: switched on and typed twice in the setup's
// password dialog, saved by the setup's OK in its salted form only, then asked for by
// the show a key ends, where the typed password ends it.
#include "e2e_test.h"
#include "setup_layout.h"

#include <fstream>

namespace e2e {
namespace {

const std::string kSetPasswordTitle = "Set Password";

class SetPassword : public E2e {
protected:
    std::optional<Rect> setupWindow() const { return setupWindowOn(x_); }

    // The middle of a control in the setup window's options panel or button row.
    void clickAt(const Rect& window, const Twips& panel, const Twips& control, bool checkBox = false) const {
        const int x = window.x + px(panel.left) + px(control.left);
        const int y = window.y + px(panel.top) + px(control.top) + px(control.height) / 2;
        x_.click(checkBox ? x + 7 : x + px(control.width) / 2, y);
    }

    std::string setting(const std::string& key) const {
        std::ifstream in(dir_.path() + "/morlo.ini", std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
        }
        return {};
    }

    std::string iniText() const {
        std::ifstream in(dir_.path() + "/morlo.ini", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(SetPassword, TypedInTheSetupItIsWhatEndsTheShow) {
    dir_.picture("a.bmp", 40, 40, kMagenta);
    dir_.write();
    {
        Morlo setup(x_, dir_, {});
        std::optional<Rect> w;
        ASSERT_TRUE(waitFor([&] { return (w = setupWindow()) && x_.shot().count(*w, kFace) > w->width * w->height / 4; },
                            10s))
            << "the setup window did not appear";
        clickAt(*w, kFrame3D8, kChkPwdEnabled, true);
        // The Set button is enabled by the switch; its dialog opens on the click.
        ASSERT_TRUE(waitFor(
            [&] {
                if (!x_.hasWindow(kSetPasswordTitle)) clickAt(*w, kFrame3D8, kCmdSetPwd);
                return waitFor([&] { return x_.hasWindow(kSetPasswordTitle); }, 500ms);
            },
            5s))
            << "no password dialog";
        // A user types once they see the dialog take the keys.
        ASSERT_TRUE(waitFor([&] { return x_.focused() == kSetPasswordTitle; }, 3s)) << "the dialog has no focus";
        x_.type("Tiger7");
        x_.key("Tab");
        x_.type("Tiger7");
        x_.key("Return");
        ASSERT_TRUE(waitFor([&] { return !x_.hasWindow(kSetPasswordTitle); }, 3s)) << "the dialog stays open";
        clickAt(*w, kPanel3D2, kCmdOK);
        ASSERT_EQ(setup.waitForExit(5s), 0);
    }
    EXPECT_EQ(setting("PwdEnabled"), "-1");
    EXPECT_TRUE(setting("PlayLength").starts_with("$argon2id$")) << setting("PlayLength");
    EXPECT_EQ(iniText().find("Tiger7"), std::string::npos) << "the plain password is not in the file";

    Morlo show(x_, dir_);
    ASSERT_TRUE(waitFor([&] { return x_.hasWindow(kShowTitle) && covered(0, {380, 280, 40, 40}); }, 10s))
        << "the show did not cover the screen";
    x_.key("space");
    std::optional<Rect> p;
    const int area = kPromptMessage.width * kPromptMessage.height;
    ASSERT_TRUE(waitFor([&] { return (p = prompt()) && messageInk(*p) < area / 2; }, 3s)) << "no prompt";
    x_.type("tiger7");
    EXPECT_TRUE(waitFor([&] { return typed(*p).dashes == 6; }, 2s));
    x_.key("Return");
    EXPECT_FALSE(show.waitForExit(1500ms).has_value()) << "another case is not the password";
    for (int i = 0; i < 6; ++i) x_.key("BackSpace");
    x_.type("Tiger7");
    EXPECT_TRUE(waitFor([&] { return typed(*p).dashes == 6; }, 2s));
    x_.key("Return");
    EXPECT_EQ(show.waitForExit(3s), 0);
}

}  // namespace
}  // namespace e2e

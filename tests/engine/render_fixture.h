/*
 * Gives the render tests a throwaway world to draw in and a way to read single pixels back. A
 * Stage writes its art to a temporary folder, installs the renderer on that folder and makes a
 * camera; a test then adds sprites through square() or components of its own, calls capture() for
 * an image and compares pixels from it with rgb(). The members of Stage depend on their order: the
 * folder is declared before the runtime, so it is deleted after it.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/install.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"

namespace render_test {

// A temporary content folder with small solid-colour images, removed afterwards.
class ArtDir {
public:
    ArtDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "playhouse-render-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's, so it needs the string's own
        // writable buffer; the art cannot be written without the folder, hence the abort.
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        // A white 100 px square: 1 x 1 world units at 100 px per unit, tinted by each test.
        write("white.svg", solid(100, 100, "#ffffff"));
        // A 100 px panel: 25 px red border around a blue centre, nine-sliced by its sidecar.
        write("panel.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
              "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
              "<rect x=\"25\" y=\"25\" width=\"50\" height=\"50\" fill=\"#0000ff\"/></svg>");
        write("panel.svg.sprite.json", R"({"border": [25, 25, 25, 25]})");
    }
    ~ArtDir() {
        // The error_code overload keeps a failed removal from throwing out of a destructor, which
        // would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would share the path, and the first of the two destroyed would delete the other's
    // files.
    ArtDir(const ArtDir&) = delete;
    ArtDir& operator=(const ArtDir&) = delete;

    static std::string solid(int w, int h, const char* fill) {
        std::string s = std::to_string(w), t = std::to_string(h);
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + t + "\" viewBox=\"0 0 " + s +
               " " + t + "\"><rect width=\"" + s + "\" height=\"" + t + "\" fill=\"" + fill + "\"/></svg>";
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A runtime drawing headless into `width` x `height` pixels, with the art folder as its
// content root, the game's sorting layers, and a main camera at the origin.
struct Stage {
    ArtDir art;
    stage::Runtime rt;
    stage::Renderer* renderer = nullptr;
    stage::Camera* camera = nullptr;

    // At the defaults 1080 pixels show 2 x 5.4 = 10.8 world units, which is 100 pixels per unit.
    explicit Stage(int width = 1920, int height = 1080, float orthographicSize = 5.4f) {
        rt.paths.addRoot(art.path());
        rt.project.sortingLayers = {"Default", "Default_Layer", "Character_Layer", "Drag_Layer"};
        stage::RenderOptions o;
        o.headless = true;
        o.windowSize = {static_cast<float>(width), static_cast<float>(height)};
        std::string err;
        if (!stage::installRender(rt, o, &err)) ADD_FAILURE() << err;
        renderer = rt.system<stage::Renderer>();
        auto* camObj = rt.scenes().createObject("Main Camera");
        camObj->tag = "MainCamera";
        camera = camObj->addComponent<stage::Camera>();
        camera->orthographicSize = orthographicSize;
        camera->backgroundColor = {0, 0, 0, 1};
    }

    std::shared_ptr<stage::Sprite> sprite(const std::string& path) {
        std::string err;
        auto s = rt.assets.load<stage::Sprite>(path, err);
        EXPECT_TRUE(s) << err;
        return s;
    }
    stage::SpriteRenderer* square(const std::string& name, stage::Vec2 at, stage::Color color) {
        auto* o = rt.scenes().createObject(name);
        o->transform().setPosition(at);
        auto* sr = o->addComponent<stage::SpriteRenderer>();
        sr->sprite = sprite("white.svg");
        sr->color = color;
        return sr;
    }
    stage::Image capture() {
        stage::Image img;
        std::string err;
        EXPECT_TRUE(renderer->capture(img, err)) << err;
        return img;
    }
    // The pixel under a world point.
    stage::Image::Pixel at(const stage::Image& img, stage::Vec2 world) const {
        // At the default size (1, 1) is 100 pixels right of and above the centre (960, 540), so
        // pixel (1060, 440); the cast drops any fraction.
        stage::Vec2 p = camera->worldToScreenPoint(world);
        return img.at(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

inline stage::Image::Pixel rgb(int r, int g, int b) {
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
}

} // namespace render_test

namespace stage {
// GoogleTest finds this through the pixel's namespace, so it has to stand in stage; the int casts
// print numbers where a uint8_t would come out as a character.
inline void PrintTo(const Image::Pixel& p, std::ostream* os) {
    *os << "rgba(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}
} // namespace stage

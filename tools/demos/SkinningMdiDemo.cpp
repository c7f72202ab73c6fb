// The skinning demo's MDI step, a program of its own because documents go
// into the client of the application's main form, which here is the MDI
// form (SkinningMdi.h): with the skinning tests' skin, its three documents
// tiled (<output>-mdi-tiled.png), then the last one maximized, its icon and
// its minimize, restore and close buttons in the main form's menu line and
// its title after the form's in the caption (<output>-mdi.png). Run by scripts/screenshot.sh under Xvfb next to the
// skinning demo.

#include <cstdio>
#include <filesystem>
#include <memory>

#include "DemoDesktop.h"
#include "SkinningDemoSkin.h"
#include "SkinningMdi.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"
#include "skins/SkinManager.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    skinningtest::StartSkinningUnits();
    auto manager = std::make_unique<TsSkinManager>(nullptr);
    const std::filesystem::path folder = LoadSkinningDemoSkin(*manager, "skinning-mdi");

    int result = 0, step = 0;
    auto mdi = std::make_unique<TSkinningMdiForm>();
    TTimer grab(nullptr);
    grab.SetInterval(800);
    grab.SetOnTimer([&](TObject*) {
        switch (step++) {
        case 0:
            mdi->Tile();
            std::printf("an MDI main form with three documents tiled\n");
            return;
        case 1:
            if (!SaveScreen(DemoSiblingPath(outputPath, "-mdi-tiled"))) result = 1;
            mdi->MaximizeLast();
            std::printf("the last document maximized\n");
            return;
        default:
            grab.SetEnabled(false);
            if (!SaveScreen(DemoSiblingPath(outputPath, "-mdi"))) result = 1;
            Application().Terminate();
        }
    });
    Application().Run();
    mdi.reset();
    manager.reset();
    FinishSkinningDemo(folder);
    return result;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// lang-preview: draws a language module's menu or one of its dialog templates offscreen into a
// PNG, so translators and reviewers see the layout without running the programs.
//
//   lang-preview MODULE [RESOURCE] --out FILE.png
//   lang-preview MODULE --all --out DIRECTORY      every menu and template, one PNG each
//   lang-preview MODULE --check                    labels that do not fit their controls
//
// MODULE is a module name (scenorw_deu), a file name (scenorw_deu.so) or a path to one, or a
// resource script (NAME.rc, several joined with '+') to see a translation before it is built.
// RESOURCE names a menu or a dialog template (case ignored); without it the first menu is drawn.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/modules.h"
#include "platform/core/picture_file.h"
#include "platform/core/resources.h"
#include "platform/gui/loop.h"
#include "platform/gui/menus.h"
#include "platform/gui/panels.h"

namespace {

const char* usage =
    "usage: lang-preview MODULE [RESOURCE] --out FILE.png\n"
    "       lang-preview MODULE --all --out DIRECTORY\n"
    "       lang-preview MODULE --check\n";

struct Options {
    std::string module;
    std::string resource;
    std::string out;
    bool all = false;
    bool check = false;
};

bool parseOptions(int argc, char** argv, Options& o)
{
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) o.out = argv[++i];
        else if (a == "--all") o.all = true;
        else if (a == "--check") o.check = true;
        else if (a == "--help" || a.rfind("--", 0) == 0) return false;
        else words.push_back(a);
    }
    if (o.check) return words.size() == 1 && !o.all && o.out.empty() && (o.module = words[0], true);
    if (words.empty() || words.size() > 2 || o.out.empty() || (o.all && words.size() > 1)) return false;
    o.module = words[0];
    if (words.size() == 2) o.resource = words[1];
    return true;
}

// The marker tells the two programs' modules apart.
const char* markerOf(const std::string& fileName)
{
    return fileName.rfind("tramb_", 0) == 0 ? "Tramb_Lan" : "Scenorw_Lan";
}

bool loadNamedModule(const std::string& arg, LanguageModule& m)
{
    std::string dir, file = arg;
    size_t slash = arg.rfind('/');
    if (slash != std::string::npos) {
        dir = arg.substr(0, slash ? slash : 1);
        file = arg.substr(slash + 1);
    }
    if (file.size() < 3 || file.compare(file.size() - 3, 3, ".so") != 0) file += ".so";
    if (!dir.empty()) setModuleSearchDirectory(dir);
    std::string error;
    if (!loadModuleFile(file, markerOf(file), m, error)) {
        fprintf(stderr, "lang-preview: %s\n", error.c_str());
        return false;
    }
    return true;
}

// The panel under a caption bar, as the window manager would frame it.
bool endsWith(const std::string& s, const char* tail)
{
    size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Scripts joined in order, as a module's build joins its program's base script and its texts.
bool loadScripts(const std::string& arg, Module& out)
{
    std::string text, names;
    size_t start = 0;
    while (start <= arg.size()) {
        size_t plus = arg.find('+', start);
        std::string file = arg.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        FILE* f = fopen(file.c_str(), "rb");
        if (!f) {
            fprintf(stderr, "lang-preview: cannot read %s\n", file.c_str());
            return false;
        }
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        fclose(f);
        text += "\n";
        names += (names.empty() ? "" : "+") + file;
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    ResourceError error;
    if (!parseResourceScript(text, names, out, error)) {
        fprintf(stderr, "lang-preview: %s\n", error.message().c_str());
        return false;
    }
    return true;
}

bool drawDialog(const DialogTemplate& t, Surface& out)
{
    Panel* p = createPanel(t, nullptr, {});
    showPanel(p, true);
    processEvents();
    Surface body;
    bool ok = renderPanel(p, body);
    destroyPanel(p);
    processEvents();
    if (!ok) return false;
    const int captionHeight = 20;
    IPoint extent = textExtent(t.caption, 13);
    int width = std::max(body.width, extent.x + 12);
    if (!resizeSurface(out, width, body.height + captionHeight)) return false;
    fillSurface(out, rgb(160, 160, 160));
    drawRectangle(out, 0, 0, width, captionHeight, solidBrush(rgb(40, 70, 130)), nullPen);
    drawText(out, 6, (captionHeight - extent.y) / 2, t.caption, 13, rgb(255, 255, 255));
    for (int y = 0; y < body.height; ++y)
        for (int x = 0; x < body.width; ++x) out.pixels[size_t(y + captionHeight) * width + x] = pixelAt(body, x, y);
    return true;
}

bool drawResource(const Module& m, const std::string& name, Surface& out)
{
    if (const Menu* menu = name.empty() ? (m.menus.empty() ? nullptr : &m.menus.front()) : findMenu(m, name))
        return renderMenu(*menu, out);
    if (const DialogTemplate* t = findDialog(m, name)) return drawDialog(*t, out);
    fprintf(stderr, "lang-preview: the module holds no menu or dialog \"%s\"\n", name.c_str());
    return false;
}

bool writePicture(const Surface& s, const std::string& path)
{
    if (writePng(s, path)) return true;
    fprintf(stderr, "lang-preview: cannot write %s\n", path.c_str());
    return false;
}

std::string moduleBase(const std::string& arg)
{
    std::string b = arg.substr(arg.rfind('/') == std::string::npos ? 0 : arg.rfind('/') + 1);
    if (endsWith(b, ".so") || endsWith(b, ".rc")) b.resize(b.size() - 3);
    if (b.find('+') != std::string::npos) b = b.substr(b.rfind('+') + 1);
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parseOptions(argc, argv, o)) {
        fputs(usage, stderr);
        return 2;
    }
    startGuiApplication(argc, argv, true);
    LanguageModule m;
    if (endsWith(o.module, ".rc")) {
        if (!loadScripts(o.module, m.resources)) return 2;
    } else if (!loadNamedModule(o.module, m)) {
        return 2;
    }

    if (o.check) {
        int misfits = 0;
        for (const DialogTemplate& t : m.resources.dialogs)
            for (const std::string& line : labelsThatDoNotFit(t)) {
                printf("%s %s: %s\n", moduleBase(o.module).c_str(), t.name.c_str(), line.c_str());
                ++misfits;
            }
        freeModule(m);
        return misfits ? 1 : 0;
    }
    if (!o.all) {
        Surface s;
        bool ok = drawResource(m.resources, o.resource, s) && writePicture(s, o.out);
        freeModule(m);
        return ok ? 0 : 2;
    }
    mkdir(o.out.c_str(), 0777);  // may exist already
    std::string base = o.out + "/" + moduleBase(o.module) + "_";
    int failures = 0, written = 0;
    for (const Menu& menu : m.resources.menus) {
        Surface s;
        if (renderMenu(menu, s) && writePicture(s, base + menu.name + ".png")) ++written;
        else ++failures;
    }
    for (const DialogTemplate& t : m.resources.dialogs) {
        Surface s;
        if (drawDialog(t, s) && writePicture(s, base + t.name + ".png")) ++written;
        else ++failures;
    }
    printf("%d pictures in %s\n", written, o.out.c_str());
    freeModule(m);
    return failures ? 2 : 0;
}

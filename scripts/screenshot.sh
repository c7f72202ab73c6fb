#!/usr/bin/env bash
# screenshot.sh [output.png] [demo]: runs the demo tools/demos/<demo>-demo
# under Xvfb with Qt's xcb platform and the openbox window manager, so windows
# have frames and activation and focus are as on a desktop, and saves what the
# X server shows as PNG (default: build/screenshot.png) for a developer to look
# at. Demos:
#   presenter (the default): a form with a child, a panel of text and a topmost popup;
#   forms: the component framework's aligned panels, a hint and a modal dialog;
#   menus: a main form with its first menu open;
#   controls: a dialog of standard controls;
#   mainwindow: a form laid out like the main window;
#   folderdialog: the folder-browse dialog;
#   filedialog: our own file dialog on a folder with Chinese names, then (in
#               <output>-hidden.png) with its hidden file shown by Ctrl+H;
#   skins: icons of the desktop's themes decoded by our PNG decoder, drawn with their
#          alpha over a checker, and six of them reflected, stretched and made into icons;
#          then (in <output>-loaded.png) the tests' own skin loaded from its packed file:
#          master bitmap, photograph pattern and textures, as it is and recoloured;
#          then (in <output>-forms.png) a document frame with two document windows
#          inside it and a form at opacity 160 over it, which the window manager shows
#          opaque, so (in <output>-composite.png) the desktop as our window system
#          composes it, the form blended; last (in <output>-painted.png) a form
#          painted by the skin painters with the tests' skin: buttons normal, hot
#          and pressed, textured and half-transparent panels, edit frames,
#          captions with contours and glow, a round shadow, and a layered window
#          of a section, shown blended in <output>-painted-composite.png;
#   skinpaint: section gradients and the effects library's bitmaps drawn opaque, keyed and blended;
#   skinning: the window skinning with the skinning tests' skin: a raw EDIT and a TEdit
#             taken over by edit wrappers showing the skin's edit border (the TEdit
#             focused: the hot border), a list box and a multi-line edit with its bar
#             on the left, both with skinned bars, a multi-line edit in the form's
#             corner scrolled half way both ways with the skin's size grip, and three
#             panels over a gradient box whose backgrounds come from the background
#             query (bordered, half transparent, transparent), under them push
#             buttons (normal, default, disabled, hot, pressed), a group box of
#             checked, unchecked and grayed check boxes and radios, two up-downs
#             and a toolbar with images, a divider, a drop-down, a disabled button
#             and a two-line text; then (in
#             <output>-glow.png) the focused edit's glow as our window system
#             composes the desktop (Xvfb's has no compositor for layered windows);
#             then the wrapped tab controls, lists (a report, icon, list and
#             small-icon list view) and bars (in <output>-tabs.png,
#             <output>-lists.png, <output>-bars.png; a tree item's label being
#             edited in <output>-lists-edit.png), and last (in
#             <output>-form.png) a form with a main menu whose whole frame a skin
#             provider draws: border, caption band, title icon, caption and added
#             title, menu band, size grip, the skin's cut corners; over it a skinned
#             popup menu with a submenu open and the extra line, and the form's
#             skinned system menu (<output>-popup.png, <output>-sysmenu.png); then, one after
#             the other, the message box, the folder dialog and the file dialog,
#             skinned by the manager's dialog hook (<output>-msgbox.png,
#             <output>-folder.png, <output>-file.png); a form whose caption
#             carries a title bar of buttons, a menu button, tabs and a label
#             (<output>-titlebar.png), and the same form with the skin's extended
#             border and shadow as our window system composes the desktop
#             (<output>-border.png); last, from a program of
#             its own (skinning-mdi-demo: there the MDI form is the main form),
#             a skinned MDI main form with three documents tiled
#             (<output>-mdi-tiled.png) and then one maximized, its icon and its
#             minimize, restore and close buttons in the menu line, its title in
#             brackets after the form's in the caption (<output>-mdi.png);
#   labels: the extended labels and graphic buttons;
#   alerts: two desktop alerts stacked at the bottom right of the work area;
#   alertbatch: forty alerts of a batch coming and going over a form, the program
#               busy after each: the screen in such a stretch after alerts 10, 20, 30
#               and 40 (in <output>-10.png to <output>-40.png), and at the end;
#   wizard: the new-conversion wizard's settings page, then (in <output>-filter.png)
#           its filter page with the filter list;
#   options: the options dialog's general page, then (in <output>-performance.png)
#            its performance page;
#   about: the about box;
#   filters: the video effects' dialogs: the logo's, then (in <output>-text.png,
#            <output>-subtitle.png and <output>-standard.png) the others, and
#            (in <output>-refused.png) the standard one naming a box's empty height;
#   profiles: the profile editor at a custom video profile;
#   panes: a splitter moved, a context menu open, then (in <output>-drag.png)
#          an item dragged out of its window onto another;
#   trees: the shell's task list, explorer and details trees in one form
#          after clicks and a wheel notch, then (in <output>-script.png) after
#          header drags, a resize and a category picker popup worked by keys;
#   preview: the wizard preview's video window paused 2.5 s into a clip, with its seek bar;
#   dvd: the graph host's DVD mode playing a disc: its menu's still, then (in
#        <output>-title.png) title 1 as the menu's button starts it, and (in
#        <output>-later.png) a moment on, its subpicture shown; started by hand as
#        "build/plain/tools/demos/dvd-demo --walk <output.png>" it plays a menu of two
#        buttons and waits for keys: arrows or Tab move the button, Enter activates it,
#        Escape saves the screen and quits;
#   category: the category dialog with a Chinese name and folder, then (in
#             <output>-picker.png) the category picker open over Chinese categories;
#   shell: the real main window with twenty tasks (converting, paused, failed,
#          waiting) of Chinese names and a task's log, then (in <output>-details.png)
#          the task's details tree, (in <output>-delete.png) the delete confirmation,
#          (in <output>-restored.png) the window restored to 799 x 485 with a finish
#          alert of a long path, and (in <output>-nobrowser.png) the report that
#          nothing opens the home page;
#   newconversion: the new-conversion wizard with a clip paused in its preview, then
#                  (in <output>-dvd.png) its DVD page with a disc's titles and (in
#                  <output>-filter.png) its effects page with three effects;
#   newbatch: the batch wizard with five files and a profile, then (in
#             <output>-filter.png) its effects page with two effects.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/build/screenshot.png}")
dir="$root/build/plain"
demo="${2:-presenter}-demo"
programs=("$demo")
if [ "$demo" = skinning-demo ]; then programs+=(skinning-mdi-demo); fi
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_SANITIZE=OFF >/dev/null
cmake --build "$dir" --target "${programs[@]}" -j "$(nproc)"
mkdir -p "$(dirname "$out")"
# Inside the X server: openbox, ready once it runs its start-up command, then
# the demo; openbox ends with it.
session='
ready=$(mktemp -u)
openbox --sm-disable --startup "touch $ready" & wm=$!
for _ in $(seq 200); do [ -e "$ready" ] && break; sleep 0.05; done
rm -f "$ready"
status=0
"$@" || status=$?
kill "$wm"
wait "$wm" 2>/dev/null || true
exit "$status"'
for program in "${programs[@]}"; do
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x640x24" bash -c "$session" session "$dir/tools/demos/$program" "$out"
done

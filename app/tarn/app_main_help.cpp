/*
 * Hands out the help as tables of string literals, one function for each topic. A call writes the
 * number of lines to n and returns the first element of a static table, so the caller frees
 * nothing and the pointers hold until the program ends. The tables have no closing null entry,
 * which makes n the only bound for a reader. The constructor of main stores the functions with
 * their topic names in help_topics, so they must keep the signature of lines_func.
 */
#include "app/tarn/app_main.hpp"

// The help texts; nothing in the program shows them yet.

namespace tarn {
namespace app {

// An empty string is a blank line between paragraphs and counts like any other: the 20 entries
// here include four of them. Each literal is one line of the text, broken by hand, since nothing
// here wraps a long one.
const char** description_help(unsigned int& n) {
  static const char* s_lines[] = {
      "Pagewatch keeps a status image from a web server on screen.",
      "It downloads a PNG image over HTTP, decodes it and shows it",
      "fitted to the window, its aspect kept and the whole image visible.",
      "It downloads and shows the image again every period",
      "until the refresh is stopped.",
      "",
      "Everything in the window is a scene graph drawn with OpenGL:",
      "the image and the whole interface alike (menus, lists,",
      "buttons, entry forms, number pads, warnings).",
      "",
      "The interface is made for touch-style use: a control acts",
      "when the pointer is released over it.",
      "Tab and Shift+Tab move the keyboard focus over the buttons",
      "and Return presses the focused one.",
      "",
      "A JPEG or PNG file named on the command line is shown",
      "in the same scene at start.",
      "",
      "A failing server never takes the window or the last good",
      "image away: the failure is shown as a warning line.",
  };
  // The division works because s_lines is still an array here; the caller gets a plain pointer and
  // could not count this way. A comma forgotten between two literals joins them silently, and n
  // comes out one too small.
  n = sizeof(s_lines) / sizeof(s_lines[0]);
  return s_lines;
}

// The option names are typed by hand and appear again in the option table of the X11 program,
// which is the list the command line is checked against. A renamed option has to change in both
// places. The leading blanks are part of the literals and put continuation lines under the text
// they continue.
const char** usage_help(unsigned int& n) {
  static const char* s_lines[] = {
      "From the home menu:",
      "  start : asks for the refresh period in seconds (default 20),",
      "          then downloads and shows the status image at once",
      "          and again every period.",
      "  stop  : ends the refresh.",
      "  clear : empties the scene.",
      "  reset : puts the camera back as it was.",
      "  exit  : ends the program.",
      "",
      "Escape shows the main menu, or hides it when a scene is shown.",
      "Shift+Escape swaps between viewing and picking modes.",
      "In viewing mode a drag moves the camera;",
      "the arrows step the camera, with Control they repeat.",
      "F1 swaps the width and the height of the window.",
      "",
      "Options:",
      "  -ww=<pixels> -wh=<pixels> -land : the window size.",
      "  -full_screen, -no_decos : the window's frame.",
      "  -url=http://host/dir/orv1.png : the status image.",
      "  -verbose : diagnostics on standard output.",
  };
  // Taken from the table itself, so lines can be added or removed without touching a number; it
  // gives 20 now.
  n = sizeof(s_lines) / sizeof(s_lines[0]);
  return s_lines;
}

// The quotes around the status line are escaped to stay inside the literal. The port and the 30
// seconds are plain text, tied to no constant, so a change of either in the download code does not
// reach this topic.
const char** web_help(unsigned int& n) {
  static const char* s_lines[] = {
      "The status image is fetched with one HTTP/1.1 GET",
      "from the host and path of the -url option,",
      "on port 80, into a private file of the temporary directory.",
      "Only an answer \"HTTP/1.1 200 OK\" holding a PNG is shown;",
      "a download ends within 30 seconds whatever the server does.",
  };
  n = sizeof(s_lines) / sizeof(s_lines[0]);
  return s_lines;
}

// The file names follow load_style_files and load_ftp_file, which build them from app_name: a new
// name there leaves these lines behind. The two style names tried, the order of the directories
// and TARN_FONT_PATH also repeat what the constructor does. Data and output share one directory
// here because the X11 program passes its document directory for both.
const char** files_help(unsigned int& n) {
  static const char* s_lines[] = {
      "Directories:",
      "  the resource directory is <exe dir>/../res : fonts, icons",
      "  and the style and FTP site files of the program.",
      "  the document directory is $HOME/Documents/Pagewatch :",
      "  data and output (screen captures).",
      "  the temporary directory is /tmp.",
      "",
      "Style files:",
      "  <res dir>/Pagewatch.style, else <res dir>/pagewatch.style,",
      "  then the same names in the document directory;",
      "  what the later file defines replaces the earlier one.",
      "  A style file is XML:",
      "    <styles>",
      "      <alias name=\"gui\">gui_Apple_black_on_white</alias>",
      "      <style name=\"scene\">",
      "        <screen_color>white</screen_color>",
      "      </style>",
      "      <style name=\"gui\">",
      "        <back_color>orange</back_color>",
      "        <front_color>black</front_color>",
      "      </style>",
      "      <plotter_style name=\"my_plotter\">",
      "        ...",
      "      </plotter_style>",
      "    </styles>",
      "  The style \"scene\" gives the screen colour of the scene,",
      "  the style \"gui\" the colours of the interface.",
      "",
      "FTP site files:",
      "  <res dir>/Pagewatch.ftp, then <doc dir>/Pagewatch.ftp :",
      "    <ftps>",
      "      <ftp host=\"...\" user=\"...\" pass=\"...\" dir=\"...\"/>",
      "    </ftps>",
      "",
      "Documents:",
      "  a JPEG or a PNG file, recognised by its first bytes",
      "  whatever its name, is shown in the scene:",
      "    pagewatch <file>",
      "    pagewatch -document=<file>",
      "  Several images may be shown together; the first one",
      "  sets the camera.",
      "",
      "Screen captures:",
      "  out.jpg and out.png in the document directory.",
      "",
      "Fonts:",
      "  the outline fonts are looked for in the directories",
      "  of TARN_FONT_PATH, to which the resource directory",
      "  and the document directory are appended at start.",
      "",
      "Icons:",
      "  the home menu's icons are JPEG files of the resource",
      "  directory: forward.jpg, close.jpg, edit_clear.jpg,",
      "  edit_undo.jpg and application_exit.jpg.",
      "",
      "A refresh's temporary file goes once the image is read.",
  };
  // Blank lines and the lines of the XML samples count too, 56 in all, so a display must be ready
  // for a text much longer than the 4 lines of styles_help.
  n = sizeof(s_lines) / sizeof(s_lines[0]);
  return s_lines;
}

// A command is followed by its explanation on a line beginning with a colon. The last command
// stands alone, so the 7 entries cannot be walked as pairs.
const char** exas_help(unsigned int& n) {
  static const char* s_lines[] = {
      "pagewatch",
      "  : the home menu; press start, then Ok.",
      "pagewatch -url=http://192.0.2.1/status/orv1.png",
      "  : another status server.",
      "pagewatch picture.jpg",
      "  : the picture in the scene at start.",
      "pagewatch -ww=1000 -wh=500 -no_decos",
  };
  n = sizeof(s_lines) / sizeof(s_lines[0]);
  return s_lines;
}

// The constructor lists this text as "top menu"; the topic name lives there and not in the table,
// so renaming a topic does not touch this function.
const char** top_menu_help(unsigned int& n) {
  static const char* s_lines[] = {
      "The top row of the main menu:",
      "  home : back to the home menu.",
      "  back : the previous panel.",
      "  camera : the camera panel.",
      "  parameters : the viewer's parameters.",
      "",
      "The corner buttons of the window:",
      "  top left : the main menu shown or hidden.",
      "  top right : the camera panel.",
      "",
      "A warning is a coloured line:",
      "  red for a failure, green for a message;",
      "  press it to take it away.",
      "",
      "The console line at the bottom shows messages.",
  };
  n = sizeof(s_lines) / sizeof(s_lines[0]);
  return s_lines;
}

// The lines on Escape, Shift+Escape and dragging say again what usage_help says, so a changed key
// or gesture has to be corrected in both texts.
const char** camera_panel_help(unsigned int& n) {
  static const char* s_lines[] = {
      "The camera panel steps the camera with its arrows:",
      "",
      "  left, right : a turn about the up axis,",
      "    or a translation along the side axis in shift mode.",
      "  up, down : a turn about the side axis,",
      "    or a translation along the up axis in shift mode.",
      "",
      "  the centre button swaps the shift mode.",
      "  anim : the arrows start a continuous move",
      "    that stops at the next press.",
      "  rot90 : the arrows turn by a quarter turn.",
      "  focal : turns happen about the point at the focal",
      "    distance ahead, or about the camera itself.",
      "  viewing : swaps between viewing and picking modes.",
      "In viewing mode a drag moves the camera.",
      "In picking mode a press on a manipulator's handle",
      "drives it, and a release on an object opens its popup.",
      "",
      "Keys:",
      "  the arrows step the camera as the panel's arrows do;",
      "  with Control they start or stop a key repeat.",
      "  Escape shows or hides the main menu.",
      "  Shift+Escape swaps the viewing mode.",
      "",
      "reset in the home menu puts the camera back.",
  };
  n = sizeof(s_lines) / sizeof(s_lines[0]);
  return s_lines;
}

// The words "see files" point to the topic the constructor registers as "files". Renaming that
// topic would leave the reader with nothing to look up.
const char** styles_help(unsigned int& n) {
  static const char* s_lines[] = {
      "Styles come from the style files (see files).",
      "The style \"scene\" gives the scene's screen colour;",
      "the style \"gui\" the interface colours and options;",
      "plotter styles are applied to plotters by name.",
  };
  n = sizeof(s_lines) / sizeof(s_lines[0]);
  return s_lines;
}

// Several literals share a source row here, so rows are not lines: the four rows below hold 7
// entries, one of them blank.
const char** fits_help(unsigned int& n) {
  static const char* s_lines[] = {
      "Fits are not done by this program.",          "A plotter shows the data and the functions it is given;",
      "a function is drawn from its own values.",    "",
      "The plotter's infos box can show the values", "given with the function:",
      "its name, its parameters and their errors.",
  };
  // Counts literals and not source rows, so n is 7.
  n = sizeof(s_lines) / sizeof(s_lines[0]);
  return s_lines;
}

}  // namespace app
}  // namespace tarn

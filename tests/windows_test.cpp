// What only the Windows build does: its console keys, its files and devices, and the
// expansion of its command line's patterns. Run under Wine.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/arguments_windows.h"
#include "platform/files.h"
#include "platform/files_windows.h"
#include "platform/keyboard.h"
#include "platform/keyboard_windows.h"
#include "platform/utf8.h"
#include "tests/icon_fixture.h"
#include "tests/test_support.h"

namespace {

// Every field not set here stays zero, the repeat count and the control key state among them, so a
// test's outcome rests on these four values alone.
INPUT_RECORD key_record(bool down, WORD virtual_key, WORD scan, WCHAR c) {
  INPUT_RECORD record = {};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  record.Event.KeyEvent.wVirtualScanCode = scan;
  record.Event.KeyEvent.uChar.UnicodeChar = c;
  return record;
}

TEST(WindowsKeys, TakesKeyPressesOnly) {
  struct Case {
    const char *name;
    INPUT_RECORD record;
    bool is_key;
    uint16_t key;
  };
  INPUT_RECORD mouse = {};
  mouse.EventType = MOUSE_EVENT;
  INPUT_RECORD focus = {};
  focus.EventType = FOCUS_EVENT;
  INPUT_RECORD size = {};
  size.EventType = WINDOW_BUFFER_SIZE_EVENT;
  // An accepted key is the scan code in the high byte and the character in the low byte: Enter,
  // scan 0x1C and character 13, gives 0x1C0D, and an arrow, which has no character, gives 0x4800.
  // Esc must come out as kEscKey whether its character is 27 or 0.
  const Case cases[] = {
      {"Esc", key_record(true, VK_ESCAPE, 1, 27), true, kEscKey},
      {"Esc with character 0, as Wine gives it", key_record(true, VK_ESCAPE, 1, 0), true, kEscKey},
      {"Enter", key_record(true, VK_RETURN, 0x1C, 13), true, 0x1C0D},
      {"x", key_record(true, 'X', 0x2D, 'x'), true, 0x2D78},
      {"an arrow key", key_record(true, VK_UP, 0x48, 0), true, 0x4800},
      {"F5", key_record(true, VK_F5, 0x3F, 0), true, 0x3F00},
      {"a key released", key_record(false, 'X', 0x2D, 'x'), false, 0},
      {"Esc released", key_record(false, VK_ESCAPE, 1, 27), false, 0},
      {"Shift alone", key_record(true, VK_SHIFT, 0x2A, 0), false, 0},
      {"Ctrl alone", key_record(true, VK_CONTROL, 0x1D, 0), false, 0},
      {"Alt alone", key_record(true, VK_MENU, 0x38, 0), false, 0},
      {"Caps Lock", key_record(true, VK_CAPITAL, 0x3A, 0), false, 0},
      {"the mouse", mouse, false, 0},
      {"focus", focus, false, 0},
      {"a new size", size, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t key = 0;
    EXPECT_EQ(key_of_record(c.record, &key), c.is_key);
    // The key column means nothing for a refused record, so it is compared only for accepted ones.
    if (c.is_key) {
      EXPECT_EQ(key, c.key);
    }
  }
}

// Wine follows links even when asked not to, so the decision is tested on its own.
TEST(WindowsFiles, ReadsAndWritesOnlyPlainFilesOnDisk) {
  EXPECT_TRUE(is_plain_disk_file(FILE_TYPE_DISK, FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(is_plain_disk_file(FILE_TYPE_DISK, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_FALSE(is_plain_disk_file(FILE_TYPE_DISK, FILE_ATTRIBUTE_REPARSE_POINT));
  EXPECT_FALSE(is_plain_disk_file(FILE_TYPE_DISK, FILE_ATTRIBUTE_DIRECTORY));
  // The attributes are those of the first accepted case, so the handle's type alone must cause the
  // refusal.
  EXPECT_FALSE(is_plain_disk_file(FILE_TYPE_CHAR, FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(is_plain_disk_file(FILE_TYPE_PIPE, FILE_ATTRIBUTE_NORMAL));
}

// Gives each test an empty folder of its own under the temporary directory. The process id in its
// name keeps test programs that run side by side apart; tests within one process take turns with
// the same name.
class WindowsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("korvane-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // Windows refuses an ordinary delete of a read-only file, so the attributes that make may have
    // set are cleared before the folder is removed. Only the folder's direct entries are reset,
    // not those in its subfolders.
    for (const auto &entry : std::filesystem::directory_iterator(dir_)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(dir_);
  }
  // The full name in UTF-8, as the program's functions take it. For an empty name it is the folder
  // with a separator at its end, so a pattern can be appended directly.
  std::string file(const std::string &name) const { return utf8_of(path(name).u16string()); }
  std::filesystem::path path(const std::string &name) const {
    // A path built from a plain std::string would be read in the process's code page, which can
    // garble names such as the accented ones below; UTF-16 is taken as it is.
    std::u16string wide = utf16_of(name);
    return dir_ / std::filesystem::path(wide);
  }
  void make(const std::string &name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    // The stream is a temporary, closed at the end of this statement. The attributes come after
    // it, since a file already read-only could not be opened for writing.
    std::ofstream(path(name)) << "x";
    SetFileAttributesW(path(name).c_str(), attributes);
  }
  // The short 8.3 name the file system gives the file name, without its folder; "" when it
  // gives none.
  std::string short_alias(const std::string &name) const {
    wchar_t short_name[MAX_PATH];
    const DWORD length = GetShortPathNameW(path(name).c_str(), short_name, MAX_PATH);
    // On success the length leaves out the terminating null; when the buffer is too small it is
    // the size needed, so a value of MAX_PATH or more means short_name was not filled.
    if (length == 0 || length >= MAX_PATH) {
      return std::string();
    }
    const std::u16string short_path(short_name, short_name + length);
    return utf8_of(short_path.substr(short_path.rfind(u'\\') + 1));
  }
  std::filesystem::path dir_;
};

TEST_F(WindowsFolder, OpensOnlyRegularFilesAndNoDevice) {
  make("a.ico");
  std::filesystem::create_directory(path("folder.ico"));
  struct Case {
    std::string name;
    bool opens;
  };
  // The device names are given without a folder; "nul.ico" is there because an extension does not
  // stop Windows from taking a reserved name as the device.
  const Case cases[] = {
      {file("a.ico"), true}, {file("folder.ico"), false},
      {"NUL", false},        {"nul.ico", false},
      {"CON", false},        {"COM1", false},
      {"AUX", false},        {file("missing"), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    OpenedFile opened;
    EXPECT_EQ(open_input(c.name.c_str(), &opened), c.opens);
    close_file(&opened);
  }
}

TEST_F(WindowsFolder, GivesAnOutputItsIdentityAndLinks) {
  make("y.ico");
  // CreateHardLinkW takes the new name first and the existing file second. Afterwards both names
  // lead to one file, which is why the identities below must agree and the link count is 2.
  ASSERT_NE(CreateHardLinkW(path("x.GIF").c_str(), path("y.ico").c_str(), nullptr), 0);
  OpenedFolder folder;
  OpenedFile icon;
  OpenedFile gif;
  ASSERT_TRUE(open_folder(file("y.ico").c_str(), &folder));
  ASSERT_TRUE(open_input_in(folder, file("y.ico").c_str(), &icon));
  ASSERT_TRUE(open_output_in(folder, file("x.GIF").c_str(), &gif));
  EXPECT_TRUE(same_file(icon.id, gif.id));
  EXPECT_EQ(gif.links, 2u);
  // The one byte is the "x" that make wrote.
  EXPECT_EQ(gif.size, 1u) << "opened without truncating";
  close_file(&gif);
  // No file has this name yet, so opening it for output creates one, with an identity of its own
  // and a single link.
  ASSERT_TRUE(open_output_in(folder, file("new.GIF").c_str(), &gif));
  EXPECT_FALSE(same_file(icon.id, gif.id));
  EXPECT_EQ(gif.links, 1u);
  close_file(&gif);
  close_file(&icon);
  close_folder(&folder);
}

TEST_F(WindowsFolder, ExpandsPatternsAsTheCommandLineRulesSay) {
  make("a.ico");
  make("B.ICO");
  make("readonly.ico", FILE_ATTRIBUTE_READONLY);
  make("hidden.ico", FILE_ATTRIBUTE_HIDDEN);
  make("system.ico", FILE_ATTRIBUTE_SYSTEM);
  // File searches on Windows also match short 8.3 names, and this file's could end in .ICO. It
  // must not turn up for "*.ico", as its long name does not match.
  make("longname.icon");
  make("\xc3\xa9t\xc3\xa9.ico");
  make("\xce\xa9mega.ico");  // capital omega
  make("-x");
  std::filesystem::create_directory(path("folder.ico"));
  const std::string d = file("");
  const std::string drive = d.substr(0, 2);  // "C:": with no directory, the drive's own folder
  // "C:?.ico" is looked up in the current directory of that drive, so the test folder is made
  // current for the case with a drive and no directory.
  SetCurrentDirectoryW(dir_.c_str());
  struct Case {
    const char *name;
    std::string line;
    std::vector<std::string> arguments;  // after the program's name, sorted
  };
  // The hidden file, the system file and the folder are missing from every expected list, while
  // the read-only file is found. The alphabet case asks with capital É and small omega for names
  // that hold the other case. Matches keep the prefix as typed, so "C:?.ico" gives "C:a.ico" and
  // not a full path.
  const Case cases[] = {
      {"a pattern in a folder",
       "k " + d + "*.ico",
       {d + "B.ICO", d + "a.ico", d + "readonly.ico", d + "\xc3\xa9t\xc3\xa9.ico",
        d + "\xce\xa9mega.ico"}},
      {"in quotes: no pattern", "k \"" + d + "*.ico\"", {d + "*.ico"}},
      {"letters of any alphabet without case",
       "k " + d + "\xc3\x89*.ico " + d + "\xcf\x89*.ico",
       {d + "\xc3\xa9t\xc3\xa9.ico", d + "\xce\xa9mega.ico"}},
      {"no match: kept as it is", "k " + d + "*.none", {d + "*.none"}},
      {"-? names what it matches", "k " + d + "-?", {d + "-x"}},
      {"a drive and no directory", "k " + drive + "?.ico", {drive + "a.ico", drive + "B.ICO"}},
      {"one character, and a switch beside it",
       "k -m2 " + d + "?.ico",
       {"-m2", d + "a.ico", d + "B.ICO"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = expand_command_line(utf16_of(c.line));
    ASSERT_FALSE(arguments.empty());
    EXPECT_EQ(arguments[0], "k");
    arguments.erase(arguments.begin());
    // The order in which a folder lists its files depends on the file system, so both lists are
    // sorted. The program's name is taken off first, or it would be sorted in among the arguments.
    std::sort(arguments.begin(), arguments.end());
    std::vector<std::string> expected = c.arguments;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(arguments, expected);
  }
  // Windows does not remove a folder that is a process's current directory, so the test leaves it
  // before TearDown.
  SetCurrentDirectoryW(std::filesystem::temp_directory_path().c_str());
}

// An icon named as another file's short 8.3 name would have its GIF written into that file:
// the GIF's name leads to a file whose own name is another, so nothing is written or made.
TEST_F(WindowsFolder, NeverWritesIntoAFileThroughItsShortName) {
  const std::vector<uint8_t> photo = {'k', 'e', 'e', 'p'};
  // The name is too long for 8.3 and has spaces, so its short name must differ from it.
  write_file(file("holiday photo 2024.gif"), photo);
  const std::string alias = short_alias("holiday photo 2024.gif");
  ASSERT_GT(alias.size(), 4u) << "no short name";
  ASSERT_EQ(alias.substr(alias.size() - 4), ".GIF") << alias;
  // GetShortPathNameW can hand back the long name itself; the icon would then not be named by an
  // alias, and the test would show nothing.
  ASSERT_NE(alias, "holiday photo 2024.gif");
  // With an alias such as HOLIDA~1.GIF the icon is HOLIDA~1.ico, and the name of its GIF is the
  // photo's alias.
  const std::string icon = alias.substr(0, alias.size() - 4) + ".ico";
  write_file(file(icon), icon_bytes(make_icon(16)));
  Console console = run_arguments({"korvane", file(icon)});
  EXPECT_EQ(console.out, file(icon) + kGifError1);
  EXPECT_EQ(read_file(file("holiday photo 2024.gif")), photo);
  size_t files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(dir_)) {
    (void)entry;
    ++files;
  }
  // The two are the photo and the icon.
  EXPECT_EQ(files, 2u) << "no GIF is left behind";
}

// The same in the output tree: a GIF whose name there is another file's short name is refused,
// for an icon named as a file and for one found by a walk.
TEST_F(WindowsFolder, NeverWritesIntoAFileThroughItsShortNameInTheOutputTree) {
  const std::vector<uint8_t> photo = {'k', 'e', 'e', 'p'};
  // An icon named as a file has its GIF in out itself, while one found by walking src has it in
  // out\src, so each of the two folders gets a photo to protect.
  std::filesystem::create_directories(path("out\\src"));
  write_file(file("out\\holiday photo 2024.gif"), photo);
  write_file(file("out\\src\\holiday photo 2024.gif"), photo);
  const std::string alias = short_alias("out\\holiday photo 2024.gif");
  ASSERT_GT(alias.size(), 4u) << "no short name";
  ASSERT_EQ(alias.substr(alias.size() - 4), ".GIF") << alias;
  const std::string icon = alias.substr(0, alias.size() - 4) + ".ico";
  std::filesystem::create_directories(path("src"));
  write_file(file("src\\" + icon), icon_bytes(make_icon(16)));
  // The same icon is given twice, by its name and through the walk, so the refusal is expected
  // twice.
  Console console =
      run_arguments({"korvane", "-o" + file("out"), file("src\\" + icon), "-r", file("src")});
  EXPECT_EQ(console.out, file("src\\" + icon) + kGifError1 + file("src\\" + icon) + kGifError1);
  EXPECT_EQ(read_file(file("out\\holiday photo 2024.gif")), photo);
  EXPECT_EQ(read_file(file("out\\src\\holiday photo 2024.gif")), photo);
  size_t files = 0;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(path("out"))) {
    (void)entry;
    ++files;
  }
  // The recursive count takes in folders too: the two photos and out\src make 3.
  EXPECT_EQ(files, 3u) << "no GIF is left behind";
}

// x.GIF a hard link to the icon y.ico: converting x.ico must leave y.ico as it is.
TEST_F(WindowsFolder, NeverWritesThroughAHardLink) {
  // The icons differ in size, so a GIF or any other write through the link would change y.ico's
  // bytes. A refusal for x.ico must not stop the run: y.ico is still converted to y.GIF.
  write_file(file("x.ico"), icon_bytes(make_icon(16)));
  write_file(file("y.ico"), icon_bytes(make_icon(32)));
  ASSERT_NE(CreateHardLinkW(path("x.GIF").c_str(), path("y.ico").c_str(), nullptr), 0);
  const std::vector<uint8_t> before = read_file(file("y.ico"));
  Console console = run_arguments({"korvane", file("x.ico"), file("y.ico")});
  EXPECT_EQ(console.out,
            file("x.ico") + kGifError1 + file("y.ico") + " => " + file("y.GIF") + "\n");
  EXPECT_EQ(read_file(file("y.ico")), before);
  EXPECT_TRUE(decode_gif(file("y.GIF")).ok);
}

// Writes and reads files and folders by their "\\?\" names, which reach past MAX_PATH.
std::wstring long_form(const std::wstring &path) {
  // The prefix turns off Windows's own tidying of the path, so it must be a full path with
  // backslashes and no "." or ".." parts.
  return L"\\\\?\\" + path;
}

// True only when every byte was written. The file is not shared while open, and is closed before
// the return so that the converter can open it.
bool write_long(const std::wstring &path, const std::vector<uint8_t> &bytes) {
  HANDLE file = CreateFileW(long_form(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool ok =
      file != INVALID_HANDLE_VALUE &&
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
      written == bytes.size();
  CloseHandle(file);
  return ok;
}

// Reads once, at most 65536 bytes, so a longer file would come back cut. A failure gives an empty
// vector, the same as an empty file.
std::vector<uint8_t> read_long(const std::wstring &path) {
  HANDLE file = CreateFileW(long_form(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::vector<uint8_t> bytes(1 << 16);
  DWORD got = 0;
  if (file == INVALID_HANDLE_VALUE ||
      ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) == 0) {
    got = 0;
  }
  CloseHandle(file);
  bytes.resize(got);
  return bytes;
}

// Empties the folder depth first, because RemoveDirectoryW takes only an empty one.
void remove_long(const std::wstring &path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(long_form(path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Following these two entries would lead the recursion back into this folder or its parent.
      // The continue still runs the loop's condition, which fetches the next entry.
      if (name == L"." || name == L"..") {
        continue;
      }
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        remove_long(path + L"\\" + name);
      } else {
        DeleteFileW(long_form(path + L"\\" + name).c_str());
      }
    } while (FindNextFileW(search, &found) != 0);
    // The search holds the folder open, so it is closed before the folder is removed.
    FindClose(search);
  }
  RemoveDirectoryW(long_form(path).c_str());
}

std::string narrow(const std::wstring &wide) {
  return utf8_of(std::u16string(wide.begin(), wide.end()));
}

// An icon whose full path is of each length, across MAX_PATH (260) and far past it, named in
// full and in the "\\?\" form: each gets its report line and its GIF, the same bytes as the
// same icon's on a short path.
TEST_F(WindowsFolder, ConvertsIconsOnPathsOfAnyLength) {
  const std::vector<uint8_t> icon = icon_bytes(make_icon(32));
  write_file(file("short.ico"), icon);
  run_arguments({"korvane", file("short.ico")});
  const std::vector<uint8_t> expected = read_file(file("short.GIF"));
  // read_long also gives an empty vector on failure, so an empty expectation would let a missing
  // GIF pass.
  ASSERT_FALSE(expected.empty());
  const std::wstring base = dir_.wstring() + L"\\long";
  struct Case {
    size_t length;  // of the icon's full path, in characters
    bool long_form;
  };
  // MAX_PATH counts the terminating null, so 259 characters is the longest path that fits and 260
  // the first that does not.
  const Case cases[] = {{250, false}, {259, false},  {260, false}, {261, false},
                        {300, false}, {1000, false}, {300, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.long_form ? " as \\\\?\\" : ""));
    ASSERT_TRUE(CreateDirectoryW(long_form(base).c_str(), nullptr) != 0);
    // Folders of at most 200 characters, then "\\i.ico" or, where one character is left over,
    // "\\ii.ico".
    std::wstring folder = base;
    // The 6 is the length of "\i.ico". With a base of 40 characters and a length of 300, 254 are
    // left: one folder part of 200, one of 54, then the file name. The check below catches a base
    // too long for the case, where this subtraction would wrap, before left is used.
    size_t left = c.length - base.size() - 6;
    ASSERT_LT(base.size() + 6, c.length);
    // A part needs a backslash and at least one letter, so a single leftover character cannot be a
    // folder and goes into the file's name.
    while (left > 1) {
      const size_t part = std::min<size_t>(left, 200);
      folder += L"\\" + std::wstring(part - 1, L'd');
      left -= part;
      ASSERT_TRUE(CreateDirectoryW(long_form(folder).c_str(), nullptr) != 0);
    }
    const std::wstring name = folder + (left == 1 ? L"\\ii.ico" : L"\\i.ico");
    const std::wstring gif = folder + (left == 1 ? L"\\ii.GIF" : L"\\i.GIF");
    ASSERT_EQ(name.size(), c.length);
    ASSERT_TRUE(write_long(name, icon));
    const std::string given = narrow(c.long_form ? long_form(name) : name);
    const std::string made = narrow(c.long_form ? long_form(gif) : gif);
    Console console = run_arguments({"korvane", given});
    EXPECT_EQ(console.out, given + " => " + made + "\n");
    EXPECT_EQ(read_long(gif), expected);
    // The next case creates the same base folder again, which fails if it still exists.
    remove_long(base);
  }
}

}  // namespace

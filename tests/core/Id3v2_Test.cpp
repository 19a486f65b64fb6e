/*
 * Checks reading and writing of ID3v2 tags against fixture files and hand-made bytes. The header
 * and render tests call the parsing and rendering functions directly on strings, while the file
 * tests go through the Id3v2_Access interface on copies in a temporary folder. The writing tests
 * share one pattern: take the bytes before, set entries of an Id3v2_Changes, call Write_Id3v2,
 * then compare the raw bytes and a fresh Read_Tags with what was there. Failing writes must leave
 * the bytes untouched, and growing ones must keep what follows the tag.
 */
#include "id3v2/Id3v2.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include "core/Test_Files.h"
#include "core/Test_Id3v2.h"
#include "id3v2/Id3v2_Codec.h"

namespace Orvane {
namespace {

using namespace Testing;
using F = Id3v2_Field;

// The macro has to come from the build. Tests only read below this path and copy a fixture before
// changing it, so the expected values stay valid from one run to the next.
const std::filesystem::path Fixtures = ORVANE_ID3V2_FIXTURES;

// What lies after the ID3v2 tag: the audio and any ID3v1 record.
std::string After_Tag(const std::string& bytes) { return bytes.substr(Id3v2_Size(bytes)); }

// GoogleTest builds a new object of this class for each TEST_F, so no test sees files that another
// one left in Folder.
class Id3v2 : public ::testing::Test {
 protected:
  // A copy of a fixture in the temporary folder.
  std::filesystem::path Copy(const std::string& name) {
    // The copy keeps the fixture's name, and copy_file fails on an existing target, so a test can
    // copy a given fixture only once this way.
    const auto path = Folder / name;
    std::filesystem::copy_file(Fixtures / name, path);
    return path;
  }

  Temp_Folder Folder;
  const Id3v2_Access& Access = Taglib_Id3v2();
};

TEST(Id3v2Header, AcceptsOnlyWellFormedHeaders) {
  struct Case {
    std::string bytes;
    std::optional<std::size_t> size;
  };
  // "ID3", then version, revision, flags and the four size bytes.
  const auto h = [](const char (&rest)[8]) { return "ID3" + std::string(rest, 7); };
  // A size byte carries seven bits: 02 01 is 2 * 128 + 1 = 257, and four 7F bytes give 2^28 - 1.
  // The ten header bytes come on top, and in version 4 flag 10 adds ten more for the footer. The
  // refused ones are versions 5 and 1, revision FF, a size byte with its top bit set, a lower-case
  // "id3" and a header of nine bytes.
  const Case cases[] = {
      {h("\x03\x00\x00\x00\x00\x02\x01"), 10 + 257},
      {h("\x04\x00\x00\x7F\x7F\x7F\x7F"), 10 + (std::size_t{1} << 28) - 1},
      {h("\x04\x00\x10\x00\x00\x00\x0A"), 10 + 10 + 10},  // with a footer
      {h("\x03\x00\x10\x00\x00\x00\x0A"), 10 + 10},       // no footer before 2.4
      {h("\x02\x00\x00\x00\x00\x00\x00"), 10},
      {h("\x05\x00\x00\x00\x00\x00\x00"), std::nullopt},
      {h("\x01\x00\x00\x00\x00\x00\x00"), std::nullopt},
      {h("\x03\xFF\x00\x00\x00\x00\x00"), std::nullopt},
      {h("\x03\x00\x00\x00\x00\x80\x00"), std::nullopt},
      {"id3" + h("\x03\x00\x00\x00\x00\x00\x00").substr(3), std::nullopt},
      {h("\x03\x00\x00\x00\x00\x00\x00").substr(0, 9), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto header = Parse_Id3v2_Header(c.bytes);
    // This stops the test when only one side has a value, so c.size can be dereferenced below
    // whenever header is set.
    ASSERT_EQ(header.has_value(), c.size.has_value()) << testing::PrintToString(c.bytes);
    if (header) {
      EXPECT_EQ(header->Size, *c.size);
    }
  }
}

TEST_F(Id3v2, ReadsTagsMadeByOtherPrograms) {
  struct Case {
    const char* file;
    int version;
    std::array<std::string, Id3v2_Field_Count> fields;
    bool has_v1;
  };
  // The values stand in the order title, artist, album, year, comment, genre, track, the order of
  // Fields. A field without text is expected as an empty string, not as an error.
  const Case cases[] = {
      {"v23-latin1-padded.mp3", 3, {"Latin Title", "Latin Artist", "Album", "1999", "A comment", "Rock", "3"}, false},
      {"v24-utf16.mp3", 4, {"Ünïcödé 東京", "Artíst", "Albüm", "2004", "Cömment", "Jazz", "7"}, false},
      {"v23-utf16-no-padding.mp3", 3, {"Ünïcödé Title", "Ärtist", "", "2010", "No padding", "", ""}, false},
      {"v23-unsynchronised.mp3", 3, {"Sync ÿÿ Title", "Unsync Artist", "", "", "", "", ""}, false},
      {"both-disagree.mp3", 3, {"New Title", "New Artist", "New Album", "2020", "", "Pop", "5"}, true},
      {"both-agree.mp3", 4, {"Same Title", "Same Artist", "Same Album", "2001", "", "Rock", "9"}, true},
  };
  for (const Case& c : cases) {
    const Tags_Read read = Access.Read_Tags(Fixtures / c.file);
    EXPECT_FALSE(read.V1.Error) << c.file;
    EXPECT_FALSE(read.V2_Error) << c.file;
    EXPECT_EQ(read.V1.Has_Tag, c.has_v1) << c.file;
    // A fatal check, because the next two lines dereference V2.
    ASSERT_TRUE(read.V2) << c.file;
    EXPECT_EQ(read.V2->Version, c.version) << c.file;
    EXPECT_EQ(read.V2->Fields, c.fields) << c.file;
  }
  const Tags_Read both = Access.Read_Tags(Fixtures / "both-disagree.mp3");
  // Only the first nine characters are compared, the length of "Old Title", so whatever fills the
  // rest of the fixed-width ID3v1 field does not matter. The ID3v2 title of this file is "New
  // Title": both tags are reported, and neither replaces the other.
  EXPECT_EQ(Field_Text(both.V1.Tag.Title).substr(0, 9), "Old Title");
}

TEST_F(Id3v2, AFileWithoutAnId3v2TagReadsAsBefore) {
  const std::string content = Audio(500) + Tag_Bytes_Of("Song", "Artist");
  // Audio followed by an ID3v1 record, audio too short to hold a tag header, and an empty file.
  // The plain ID3v1 reader gives the expected result for each.
  for (const std::string& bytes : {content, Audio(5), std::string()}) {
    Write_File(Folder / "plain.mp3", bytes);
    const Tags_Read read = Access.Read_Tags(Folder / "plain.mp3");
    const Tag_Read v1 = Read_Tag_From(Folder / "plain.mp3");
    EXPECT_FALSE(read.V2);
    EXPECT_FALSE(read.V2_Error);
    EXPECT_EQ(read.V1.Has_Tag, v1.Has_Tag);
    EXPECT_EQ(read.V1.Tag, v1.Tag);
  }
  const Tags_Read missing = Access.Read_Tags(Folder / "missing.mp3");
  // A file that cannot be opened is reported through V1.Error.
  EXPECT_EQ(missing.V1.Error, std::errc::no_such_file_or_directory);
}

// Most tags come in with the first read of the file; larger ones, and tags that
// end just past it, need a second read and must come out whole all the same.
TEST_F(Id3v2, ReadsATagOfAnySizeWhole) {
  for (const std::size_t length : {10, 2900, 3000, 3100, 70000}) {
    SCOPED_TRACE(length);
    const auto path = Folder / ("size-" + std::to_string(length) + ".mp3");
    std::filesystem::copy_file(Fixtures / "v23-latin1-padded.mp3", path);
    Id3v2_Changes changes;
    // Only entries that are set change a field. The artist is left unset here and must come back
    // as the fixture has it.
    changes[0] = std::string(length, 'x');
    bool had_tag = false;
    ASSERT_FALSE(Access.Write_Id3v2(path, changes, had_tag));
    const Tags_Read read = Access.Read_Tags(path);
    ASSERT_TRUE(read.V2);
    EXPECT_EQ((*read.V2)[F::Title], changes[0]);
    EXPECT_EQ((*read.V2)[F::Artist], (*Access.Read_Tags(Fixtures / "v23-latin1-padded.mp3").V2)[F::Artist]);
  }
}

TEST_F(Id3v2, ATagRunningPastTheEndIsReportedAndNeverWritten) {
  const auto path = Copy("v24-cut-short.mp3");
  const std::string before = Read_File(path);
  const Tags_Read read = Access.Read_Tags(path);
  EXPECT_FALSE(read.V1.Error);
  EXPECT_FALSE(read.V2);
  // The damage is reported in V2_Error alone. V1.Error stays clear, so the ID3v1 side of such a
  // file can still be used.
  EXPECT_EQ(read.V2_Error, Id3v2_Error::Runs_Past_End);
  EXPECT_EQ(read.V2_Error.message(), "its ID3v2 tag runs past the end of the file");
  Id3v2_Changes changes;
  changes[0] = "Title";
  bool had_tag = false;
  EXPECT_EQ(Access.Write_Id3v2(path, changes, had_tag), Id3v2_Error::Runs_Past_End);
  EXPECT_EQ(Read_File(path), before);
}

// Each fixture written with a small change (in place) and a large one (a new
// file): the other fields and the version stay, and not a byte after the tag moves.
TEST_F(Id3v2, WritesKeepTheVersionTheOtherFramesAndEveryByteAfterTheTag) {
  struct Case {
    const char* file;
    F field;
    std::string value;
  };
  const std::string long_text(3000, 'x');
  // "Short" and the other small values must fit the room the tag already has. Even without
  // padding, "日本語 Title" does: it has 9 characters where the old "Ünïcödé Title" has 13. The
  // 3000-character values force growth. The last case sets an empty string, which clears the
  // genre, unlike an entry left unset.
  const Case cases[] = {
      {"v23-latin1-padded.mp3", F::Title, "Short"},   {"v23-latin1-padded.mp3", F::Comment, long_text},
      {"v24-utf16.mp3", F::Artist, "Ærtist ☃"},      {"v24-utf16.mp3", F::Album, long_text},
      {"v23-utf16-no-padding.mp3", F::Year, "1984"},  {"v23-utf16-no-padding.mp3", F::Title, "日本語 Title"},
      {"both-disagree.mp3", F::Title, "Old Title"},
      {"both-agree.mp3", F::Track, "10"},             {"both-agree.mp3", F::Genre, "Jazz"},
      {"v23-latin1-padded.mp3", F::Genre, ""},
  };
  for (const Case& c : cases) {
    const auto path = Folder / "song.mp3";
    // The cases share one path, and copy_file would fail on the file left by the case before.
    std::filesystem::remove(path);
    std::filesystem::copy_file(Fixtures / c.file, path);
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    // As the system keeps them: Windows keeps no more than whether the file is read-only.
    const std::filesystem::perms permissions = std::filesystem::status(path).permissions();
    const std::string before = Read_File(path);
    const Tags_Read old = Access.Read_Tags(path);
    ASSERT_TRUE(old.V2) << c.file;

    Id3v2_Changes changes;
    // Id3v2_Changes is indexed by the numeric value of the field, which is why other tests can
    // write changes[0] for the title.
    changes[static_cast<std::size_t>(c.field)] = c.value;
    bool had_tag = false;
    const std::error_code error = Access.Write_Id3v2(path, changes, had_tag);
    ASSERT_FALSE(error) << c.file << ": " << error.message();
    EXPECT_TRUE(had_tag);

    const std::string after = Read_File(path);
    EXPECT_EQ(After_Tag(after), After_Tag(before)) << c.file;
    // The size counts UTF-8 bytes. The cases hold either a few bytes or 3000, so 100 merely tells
    // the two kinds apart.
    if (c.value.size() < 100) {
      EXPECT_EQ(Id3v2_Size(after), Id3v2_Size(before)) << c.file << ": fits in place";
    }
    EXPECT_EQ(std::filesystem::status(path).permissions(), permissions) << c.file;
    // Six bytes cover "ID3", version, revision and flags. The four size bytes after them are left
    // out because a growing tag changes them.
    EXPECT_EQ(after.substr(0, 6), before.substr(0, 6)) << c.file << ": the version and the flags kept";
    const Tags_Read now = Access.Read_Tags(path);
    ASSERT_TRUE(now.V2) << c.file;
    // The expectation is the old tag with one field replaced, so a change to any other field fails
    // the comparison too.
    Id3v2_Tag expected = *old.V2;
    expected[c.field] = c.value;
    EXPECT_EQ(now.V2->Fields, expected.Fields) << c.file;
    EXPECT_EQ(now.V2->Version, old.V2->Version) << c.file;
  }
  // Every case wrote to song.mp3, so another name here would be a working file that a write did
  // not remove.
  for (const auto& entry : std::filesystem::directory_iterator(Folder.Path())) {
    EXPECT_EQ(entry.path().filename(), "song.mp3") << "a left-over file";
  }
}

TEST_F(Id3v2, AFileWithoutAnId3v2TagGetsNone) {
  const auto path = Folder / "plain.mp3";
  const std::string content = Audio(300) + Tag_Bytes_Of("Song", "Artist");
  Write_File(path, content);
  Id3v2_Changes changes;
  changes[0] = "Title";
  // Starts as true so that the check below proves the call itself clears it. Finding no tag is not
  // an error: the call succeeds and writes nothing.
  bool had_tag = true;
  EXPECT_FALSE(Access.Write_Id3v2(path, changes, had_tag));
  EXPECT_FALSE(had_tag);
  EXPECT_EQ(Read_File(path), content);
}

TEST_F(Id3v2, AnId3v22TagIsReadButNotWritten) {
  // Two ID3v2.2 frames (three-letter names and sizes) made here: no tool at hand
  // writes this version any more.
  const std::string frames = std::string("TT2\x00\x00\x06\x00", 7) + "Title" + std::string("TP1\x00\x00\x07\x00", 7) +
                             "Artist" + std::string(20, '\0');
  // A frame's size counts its encoding byte: 6 for "Title", 7 for "Artist". With two 7-byte frame
  // starts and 20 zero bytes of padding, frames holds 7 + 5 + 7 + 6 + 20 = 45 bytes. That fits the
  // last size byte, which can hold at most 127; longer frames would need the byte before it as
  // well.
  const std::string tag = std::string("ID3\x02\x00\x00\x00\x00\x00", 9) + static_cast<char>(frames.size()) + frames;
  const auto path = Folder / "old.mp3";
  const std::string content = tag + Audio(300);
  Write_File(path, content);
  const Tags_Read read = Access.Read_Tags(path);
  ASSERT_TRUE(read.V2);
  EXPECT_EQ(read.V2->Version, 2);
  EXPECT_EQ(read.V2->Fields[0], "Title");
  EXPECT_EQ(read.V2->Fields[1], "Artist");
  Id3v2_Changes changes;
  changes[0] = "New";
  bool had_tag = false;
  EXPECT_EQ(Access.Write_Id3v2(path, changes, had_tag), Id3v2_Error::Cannot_Write_V2_2);
  // The refusal still reports that a tag was found, which tells this case from a file with no tag.
  EXPECT_TRUE(had_tag);
  EXPECT_EQ(Read_File(path), content);
}

TEST_F(Id3v2, AGrowingTagGoesThroughTheLinkIntoTheFile) {
  const auto path = Copy("v23-utf16-no-padding.mp3");
  const auto link = Folder / "link.mp3";
  std::error_code made;
  // The target is a bare file name, which resolves against the folder holding the link.
  std::filesystem::create_symlink(path.filename(), link, made);
  if (made) GTEST_SKIP() << "no symbolic link can be made here: " << made.message();
  Id3v2_Changes changes;
  changes[0] = std::string(200, 'L');
  bool had_tag = false;
  ASSERT_FALSE(Access.Write_Id3v2(link, changes, had_tag));
  // Renaming a new file over the link would turn it into a regular file and leave the real one
  // unchanged. This check and the next catch both.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Access.Read_Tags(path).V2->Fields[0], std::string(200, 'L'));
}

// A tag that must grow leaves the file the same file: its other names see the
// new tag, and it keeps its owner, group, mode and attributes.
TEST_F(Id3v2, AGrowingTagKeepsTheFileWhatItWas) {
  const auto path = Copy("v23-utf16-no-padding.mp3");
  const auto link = Folder / "other name.mp3";
  std::filesystem::create_hard_link(path, link);
#ifndef _WIN32  // an owner, a group, a mode and extended attributes
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // Giving a file to another owner takes root, so ownership is set and checked only then.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 12345, 12346), 0);
  }
  // Not every file system takes user attributes. A failure here only turns off the check further
  // down.
  const bool has_attribute = ::setxattr(path.c_str(), "user.orvane.test", "kept", 4, 0) == 0;
#endif
  const std::string before = Read_File(path);
  Id3v2_Changes changes;
  changes[0] = std::string(3000, 'G');
  bool had_tag = false;
  ASSERT_FALSE(Access.Write_Id3v2(path, changes, had_tag));
  const std::string after = Read_File(path);
  EXPECT_NE(after, before);
  EXPECT_EQ(After_Tag(after), After_Tag(before));
  EXPECT_EQ(Read_File(link), after) << "the other name sees the new tag";
  // Replacing the file by a rename would leave the old bytes under the other name and drop the
  // count to 1.
  EXPECT_EQ(Identity_Of(path).Links, 2u);
#ifndef _WIN32
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 12346u);
  }
  if (has_attribute) {
    // Zero-filled and larger than the four bytes stored, so the value ends in a null and can be
    // read as a string.
    char value[8] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.orvane.test", value, sizeof value), 4);
    EXPECT_EQ(std::string(value), "kept");
  }
  // Comes last so that the checks possible here have already run; the skip only reports that some
  // were left out.
  if (!root || !has_attribute) GTEST_SKIP() << "the owner is checked as root only, attributes where the file system has them";
#endif
}

TEST_F(Id3v2, AFailedWriteLeavesTheFileAsItWas) {
  const auto path = Copy("v23-utf16-no-padding.mp3");
  const std::string before = Read_File(path);
  Id3v2_Changes changes;
  changes[0] = std::string(5000, 'G');  // must grow: a new file of about 6 KiB
  bool had_tag = false;
#ifndef _WIN32  // a file-size limit
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error code instead.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_limit;
  // Only the soft limit is lowered, so the old value can be put back without privileges. 4096
  // bytes is less than the new title alone needs.
  limit.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  // The limit holds for the whole process, so the result is kept and checked only after the limit
  // and the handler are restored.
  const std::error_code error = Access.Write_Id3v2(path, changes, had_tag);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(error, std::errc::file_too_large);
  EXPECT_EQ(Read_File(path), before);
  for (const auto& entry : std::filesystem::directory_iterator(Folder.Path())) {
    EXPECT_EQ(entry.path(), path) << "a left-over file";
  }
#endif

  // In place, into a file that refuses writes.
  changes[0] = "Small";
  if (!Make_Unwritable(path)) GTEST_SKIP() << "cannot make a file unwritable here";
  EXPECT_TRUE(Access.Write_Id3v2(path, changes, had_tag));
  Make_Writable(path);
  EXPECT_EQ(Read_File(path), before);
}

TEST(Id3v2Render, PadsToTheSpaceGivenOrGrowsWithPadding) {
  const std::string fixture = Read_File(Fixtures / "v23-latin1-padded.mp3");
  const std::string tag = fixture.substr(0, Id3v2_Size(fixture));
  Id3v2_Changes changes;
  changes[0] = "T";
  std::string out;
  // The third argument is the space available. A shorter title frees some bytes, and padding must
  // fill them so that the audio behind the tag need not move.
  ASSERT_FALSE(Render_Id3v2(tag, changes, tag.size(), out));
  EXPECT_EQ(out.size(), tag.size());
  EXPECT_EQ(Id3v2_Size(out), tag.size());
  ASSERT_FALSE(Render_Id3v2(tag, changes, 120, out));  // frames take more than 120 bytes
  EXPECT_GT(out.size(), 120u + 1000u);
  // out still held the first result when it was passed in. Had the second been appended, the size
  // in the leading header would fall short of the length of out.
  EXPECT_EQ(Id3v2_Size(out), out.size());
  EXPECT_EQ(Parse_Id3v2(out)[F::Title], "T");
  EXPECT_EQ(Parse_Id3v2(out)[F::Artist], "Latin Artist");
}

}  // namespace
}  // namespace Orvane

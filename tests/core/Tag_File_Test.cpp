/*
 * Checks reading, writing and updating the tag in the last 128 bytes of real files. Most tests
 * write a file from Audio and Tag_Bytes_Of, call the tag functions and compare the whole content,
 * so that damage to the audio shows as well as a wrong tag. Others cover missing, unwritable,
 * special, linked and very large files, and writes that are cut short or meet another program's
 * bytes.
 */
#include "tag/Tag_File.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <fstream>

#include "core/Test_Files.h"
#include "editing/Folder.h"
#include "platform/Platform.h"

namespace Orvane {
namespace {

using namespace Testing;

// Album, Year and Comment are left unassigned and so stay zero bytes, while Title and Artist are
// padded with spaces. Tests that compare whole records depend on this difference.
TagInfo Song_Tag() {
  TagInfo tag;
  Assign(tag.Header, "TAG");
  Assign(tag.Title, "Song");
  Assign(tag.Artist, "Artist");
  Set_Genre_Code(tag, 17);
  return tag;
}

std::string Render_Bytes(const TagInfo& tag) {
  const Tag_Bytes bytes = Render(tag);
  return std::string(bytes.begin(), bytes.end());
}

// Folder must be declared before File, whose initialiser uses it. The file itself does not exist
// until a test writes it.
class TagFile : public ::testing::Test {
 protected:
  Temp_Folder Folder;
  std::filesystem::path File = Folder / "song.mp3";
};

TEST_F(TagFile, FindsTheTagOnlyWhereItBelongs) {
  struct Case {
    std::string content;
    bool has_tag;
    std::string header;  // what Header holds afterwards
  };
  const std::string tag = Tag_Bytes_Of("Song", "Artist");
  // Header reports whatever stands 128 bytes from the end, even when it is no tag. In the last
  // case that is offset 1000 of 1128, which is byte 872 of the audio. A file shorter than 128
  // bytes leaves it zero.
  const Case cases[] = {
      {"", false, std::string(3, '\0')},
      {Audio(127), false, std::string(3, '\0')},
      {tag.substr(0, 127), false, std::string(3, '\0')},  // 127 bytes starting with TAG
      {tag, true, "TAG"},                                 // a file that is all tag
      {Audio(1000) + tag, true, "TAG"},
      {Audio(1000) + "tag" + tag.substr(3), false, "tag"},
      {tag + Audio(1000), false, Audio(1000).substr(1000 - 128, 3)},
  };
  for (const Case& c : cases) {
    Write_File(File, c.content);
    const Tag_Read read = Read_Tag_From(File);
    EXPECT_FALSE(read.Error) << c.content.size();
    EXPECT_EQ(read.Has_Tag, c.has_tag) << c.content.size();
    EXPECT_EQ(std::string(read.Tag.Header.begin(), read.Tag.Header.end()), c.header) << c.content.size();
    // Apart from the header, nothing of the audio bytes may end up in the fields.
    if (!c.has_tag) {
      TagInfo blank_but_header;
      blank_but_header.Header = read.Tag.Header;
      EXPECT_EQ(read.Tag, blank_but_header);
    }
  }
}

TEST_F(TagFile, ReadsTheFieldsAsTheyStand) {
  std::string tag = Tag_Bytes_Of("", "Artist", "", "", "", 200);
  // The title starts at offset 3, after TAG, and takes 30 bytes.
  tag.replace(3, 30, std::string("Song") + std::string(26, '\0'));  // zero-padded title
  Write_File(File, Audio(500) + tag);
  const TagInfo read = Read_Tag(File);
  EXPECT_EQ(Field_Text(read.Title), "Song" + std::string(26, '\0'));
  EXPECT_EQ(Field_Text(read.Artist), "Artist" + std::string(24, ' '));
  EXPECT_EQ(Genre_Code(read), 200);
}

TEST_F(TagFile, WritesOverATagOrAppendsOne) {
  struct Case {
    std::string before;
    std::size_t tag_offset;
  };
  const std::string old_tag = Tag_Bytes_Of("Old", "Old");
  // An offset equal to the old size means the tag is appended; a smaller one means the old tag is
  // overwritten. In the last case 1000 + 128 = 1128, because a lower-case header does not count as
  // a tag.
  const Case cases[] = {
      {"", 0},
      {Audio(127), 127},
      {old_tag, 0},
      {Audio(1000), 1000},
      {Audio(1000) + old_tag, 1000},
      {Audio(1000) + "tag" + old_tag.substr(3), 1128},  // 'tag' is kept, a tag follows it
  };
  for (const Case& c : cases) {
    Write_File(File, c.before);
    ASSERT_FALSE(Write_Tag(Song_Tag(), File)) << c.before.size();
    const std::string after = Read_File(File);
    ASSERT_EQ(after.size(), c.tag_offset + 128) << c.before.size();
    EXPECT_EQ(after.substr(0, c.tag_offset), c.before.substr(0, c.tag_offset)) << c.before.size();
    // Tag_Bytes_Of pads with spaces, but Song_Tag leaves album, year and comment zero. They begin
    // at 3 + 30 + 30 = 63 and take 30 + 4 + 30 = 64 bytes.
    EXPECT_EQ(after.substr(c.tag_offset), Tag_Bytes_Of("Song", "Artist", "", "", "", 17).replace(63, 64, 64, '\0'))
        << c.before.size();
  }
}

TEST_F(TagFile, EveryByteValueSurvivesReadAndWrite) {
  // Each round puts 125 consecutive values after TAG, starting at 0, 64, 128 and 192, so together
  // they cover all 256 byte values.
  for (int first = 0; first < 256; first += 64) {
    std::string tag = "TAG";
    for (int i = 0; i < 125; ++i) tag += static_cast<char>((first + i) % 256);
    const std::string content = Audio(300) + tag;
    Write_File(File, content);
    ASSERT_FALSE(Write_Tag(Read_Tag(File), File));
    EXPECT_EQ(Read_File(File), content);
  }
  for (int genre = 0; genre < 256; ++genre) {
    const std::string content = Audio(10) + Tag_Bytes_Of("T", "A", "", "", "", static_cast<unsigned char>(genre));
    Write_File(File, content);
    const TagInfo tag = Read_Tag(File);
    EXPECT_EQ(Genre_Code(tag), genre);
    ASSERT_FALSE(Write_Tag(tag, File));
    EXPECT_EQ(Read_File(File), content);
  }
}

TEST_F(TagFile, MissingFileIsNeitherReadNorCreated) {
  const Tag_Read read = Read_Tag_From(File);
  EXPECT_EQ(read.Error, std::errc::no_such_file_or_directory);
  EXPECT_EQ(read.Tag, TagInfo{});
  // Writing must not create the file, as an ordinary open for output would.
  EXPECT_EQ(Write_Tag(Song_Tag(), File), std::errc::no_such_file_or_directory);
  EXPECT_FALSE(std::filesystem::exists(File));
}

TEST_F(TagFile, UnwritableFileStaysAsItWas) {
  const std::string content = Audio(1000) + Tag_Bytes_Of("Old", "Old");
  Write_File(File, content);
  if (!Make_Unwritable(File)) GTEST_SKIP() << "cannot make a file unwritable on this file system";
  // Any error will do here; which one is not pinned down.
  EXPECT_TRUE(Write_Tag(Song_Tag(), File));
  EXPECT_EQ(Read_File(File), content);
  EXPECT_EQ(Field_Text(Read_Tag(File).Title), "Old" + std::string(27, ' '));  // reading still works
}

TEST_F(TagFile, RefusesWhatIsNotARegularFileWithoutBlocking) {
#ifndef _WIN32  // a FIFO
  const auto fifo = Folder / "pipe.mp3";
  // Opening a FIFO for reading normally waits for a writer, so an implementation that simply
  // opened it would hang this test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(Read_Tag_From(fifo).Error, Platform::Not_A_Regular_File());
  EXPECT_EQ(Write_Tag(Song_Tag(), fifo), Platform::Not_A_Regular_File());
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
#endif

  const auto folder = Folder / "old.mp3";
  std::filesystem::create_directory(folder);
  EXPECT_TRUE(Read_Tag_From(folder).Error);
  EXPECT_TRUE(Write_Tag(Song_Tag(), folder));
}

TEST_F(TagFile, FollowsASymbolicLinkToAFile) {
  Write_File(File, Audio(200));
  const auto link = Folder / "link.mp3";
  std::error_code made;
  std::filesystem::create_symlink(File, link, made);
  if (made) GTEST_SKIP() << "no symbolic link can be made here: " << made.message();
  ASSERT_FALSE(Write_Tag(Song_Tag(), link));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The 200 audio bytes plus 128: the tag went into the target, not into a new file in the link's
  // place.
  EXPECT_EQ(Read_File(File).size(), 328u);
  EXPECT_TRUE(Read_Tag_From(link).Has_Tag);
}

#ifndef _WIN32  // a file-size limit
// A file-size limit makes the kernel accept only part of the 128 bytes, as a full
// disk would, and does so for root as well.
TEST_F(TagFile, AppendThatFailsPartWayIsCutBackOff) {
  const std::string content = Audio(1000);
  Write_File(File, content);
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // By default SIGXFSZ ends the process. With it ignored, the write that passes the limit fails
  // with an error the code can handle.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_limit;
  // Leaves room for 50 of the 128 bytes after the 1000 already there. Only the soft limit is
  // lowered, so it can be raised again without privileges.
  limit.rlim_cur = 1050;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const std::error_code error = Write_Tag(Song_Tag(), File);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  // Checked only after the limit and the handler are restored, so a failure here cannot leave them
  // changed for later tests.
  EXPECT_EQ(error, std::errc::file_too_large);
  EXPECT_EQ(Read_File(File), content);
}
#endif

// Another program appends to the file between the look for a tag and the write:
// its bytes stay, and the write is reported, since the file no longer ends in
// the new tag where it was meant to go.
TEST_F(TagFile, AFileThatGrowsDuringTheWriteKeepsTheOtherBytesAndFails) {
  const std::string other(300, 'o');
  const auto append_other = [&] {
    std::ofstream stream(File, std::ios::binary | std::ios::app);
    stream << other;
  };
  const std::string old_tag = Tag_Bytes_Of("Old", "Old");
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const std::string new_tag = Render_Bytes(Song_Tag());
  // An untagged file gets its tag at the end as it is at the time of the write, so after the other
  // 300 bytes. A tagged one is overwritten at offset 1000, and the other bytes stay behind it.
  const Case cases[] = {
      {"untagged", Audio(1000), Audio(1000) + other + new_tag},
      {"tagged", Audio(1000) + old_tag, Audio(1000) + new_tag + other},
  };
  for (const Case& c : cases) {
    Write_File(File, c.before);
    // The callback runs after the tag has been looked for and before it is written, which is the
    // moment the other program's append has to hit.
    const std::error_code error = Update_Tag_In_File(File, [&](TagInfo& tag, bool) {
      append_other();
      tag = Song_Tag();
    });
    EXPECT_EQ(error, Changed_While_Writing()) << c.name;
    EXPECT_EQ(Read_File(File), c.after) << c.name;
  }
  EXPECT_EQ(Reason(Changed_While_Writing()), "the file changed while being written");
}

TEST_F(TagFile, HandlesFilesBeyondFourGibibytes) {
  // 5 GiB and 3 bytes. An offset cut to 32 bits would land just past 1 GiB and leave the size
  // unchanged, which the check below would catch.
  const std::uint64_t length = (std::uint64_t{5} << 30) + 3;
  if (!Make_Sparse_File(File, length)) GTEST_SKIP() << "no sparse files of 5 GiB here";
  ASSERT_FALSE(Write_Tag(Song_Tag(), File));
  EXPECT_EQ(std::filesystem::file_size(File), length + 128);
  EXPECT_EQ(Read_Tag(File), Song_Tag());
  // The second write must find the first tag and replace it, so the file does not grow again.
  ASSERT_FALSE(Write_Tag(Song_Tag(), File));
  EXPECT_EQ(std::filesystem::file_size(File), length + 128);
}

}  // namespace
}  // namespace Orvane

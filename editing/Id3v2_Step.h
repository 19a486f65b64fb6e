#pragma once
// Keeping the ID3v2 tag and the ID3v1 tag in step: what one tag says in the
// other's terms, where they differ, and the file operations that copy one into
// the other. The ID3v2 tag is reached through an Id3v2_Access only; a file
// without an ID3v2 tag never gets one from here.

#include <array>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "editing/Batch.h"
#include "id3v2/Id3v2.h"

namespace Orvane {

inline constexpr std::array<Id3v2_Field, Id3v2_Field_Count> All_Id3v2_Fields = {
    Id3v2_Field::Title, Id3v2_Field::Artist, Id3v2_Field::Album, Id3v2_Field::Year,
    Id3v2_Field::Comment, Id3v2_Field::Genre, Id3v2_Field::Track};

// The ID3v1 record "ID3v2 to Tag" writes: each ID3v2 text through the field rule
// (cut to width, '?' for a character the code page in use cannot hold), the
// genre's code by its name (255 when the table has no such name), and a track
// number 1 to 255 as the ID3v1.1 track byte (the comment then keeps 28
// characters). The fields that lost text go into `lost`, when given, and so do
// a genre the table has no code for and a track the byte cannot hold.
TagInfo Tag_From_Id3v2(const Id3v2_Tag& v2, std::vector<Field_Loss>* lost = nullptr);

// The ID3v1.1 track number of a record: the last comment byte when the one
// before it is zero; 0 for none.
int Track_Of(const TagInfo& tag);

// The fields in which the ID3v2 tag says something other than the ID3v1 record,
// compared as the record can hold them: a text the record must cut is no
// difference as long as the cut text agrees. An ID3v2 genre that has no code
// always differs. Without an ID3v1 record, every field the ID3v2 tag fills.
std::vector<Id3v2_Field> Id3v2_Differences(const Tag_Read& v1, const Id3v2_Tag& v2);

// The changes that put `texts` (UTF-8, a field's name for the genre, a number
// for the track; nothing for a field to leave) into the ID3v2 tag `v2`, each only
// where it says something else. A text that is only what the ID3v1 record can
// hold of the ID3v2 text (cut to its width, '?' for characters the code page
// lacks) keeps the ID3v2 text; an empty text erases a field only with
// `erase_empty` (a value the user gave as empty, not a field that was blank); a
// year that is not four digits, and a genre the table has no code for, change
// nothing; a genre or track that means the same ("(17)" and "Rock") is kept.
Id3v2_Changes Id3v2_Changes_For(const Id3v2_Changes& texts, const Id3v2_Tag& v2, bool erase_empty);

// The texts of an ID3v1 record in the fields `wanted`, as Id3v2_Changes_For takes
// them: each field as the window shows it, the genre's name (none for a code
// without one), the track when the record has one.
Id3v2_Changes Texts_Of(const TagInfo& v1, std::span<const Id3v2_Field> wanted);

// The texts "File to Tag" reads from a file's name (title and artist), whole,
// as Id3v2_Changes_For takes them.
Id3v2_Changes Texts_Of_Name(const std::filesystem::path& file);

// The changes "Tag to ID3v2" makes: the record's texts in the fields `wanted`
// where they differ, never erasing a field the record leaves blank.
Id3v2_Changes Id3v2_Changes_From_Tag(const TagInfo& v1, const Id3v2_Tag& v2, std::span<const Id3v2_Field> wanted);

// A line for the user while the file is open: what the ID3v2 tag holds where it
// differs from the ID3v1 tag, or that the file has an ID3v2 tag only, or why its
// ID3v2 tag could not be read, and whether it could be read only in part. Empty
// when there is nothing to say.
std::string Id3v2_Notice(const Tags_Read& read);

// Each write below is told to `recorder` (when not null), so that it can be undone.

// "ID3v2 to Tag": writes Tag_From_Id3v2 as the file's ID3v1 tag (appending one
// when it has none), with the text lost in File_Result::Lost. Had_Tag says
// whether the file has an ID3v2 tag; without one, or when both tags already
// agree, the file is Skipped. From an ID3v2 tag read only in part, a field it
// did not give keeps the ID3v1 text (and Lost says the tag was read in part). A
// dry run writes nothing and gives the write it would make in
// File_Result::Planned.
File_Result Id3v2_To_Tag(const std::filesystem::path& file, bool dry_run = false,
                         const Id3v2_Access& access = Taglib_Id3v2(), Change_Recorder* recorder = nullptr);

// "Tag to ID3v2": writes the ID3v1 fields into the file's ID3v2 tag where they
// differ (Id3v2_Changes_From_Tag), the fields replaced in File_Result::Replaced.
// Had_Tag says whether the file has an ID3v2 tag; without one, without an ID3v1
// tag, or with nothing to change, the file is Skipped. A dry run writes nothing.
File_Result Tag_To_Id3v2(const std::filesystem::path& file, bool dry_run = false,
                         const Id3v2_Access& access = Taglib_Id3v2(), Change_Recorder* recorder = nullptr);

// Writes a file's ID3v1 tag and keeps its ID3v2 tag, when it has one, in step:
// `write_v1` makes the ID3v1 write (told to the recorder it is given), and
// `texts` go into the ID3v2 tag as Id3v2_Changes_For puts them. Both tags or
// neither: an ID3v2 write that would be refused (a tag it cannot write without
// loss) fails the file before the ID3v1 tag is touched, and one that fails
// after it puts the ID3v1 tag back as it was. A file without an ID3v2 tag gets
// only the ID3v1 write.
using Tag_Writer = std::function<File_Result(Change_Recorder* recorder)>;
File_Result Keep_Id3v2_In_Step(const std::filesystem::path& file, const Id3v2_Changes& texts, bool erase_empty,
                               const Tag_Writer& write_v1, const Id3v2_Access& access = Taglib_Id3v2(),
                               Change_Recorder* recorder = nullptr);

}  // namespace Orvane

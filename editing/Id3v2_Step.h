#pragma once
// Keeping the ID3v2 tag and the ID3v1 tag in step: what one tag says in the
// other's terms, where they differ, and the file operations that copy one into
// the other. The ID3v2 tag is reached through an Id3v2_Access only; a file
// without an ID3v2 tag never gets one from here.

#include <array>
#include <filesystem>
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
// characters). The fields that lost text go into `lost`, when given.
TagInfo Tag_From_Id3v2(const Id3v2_Tag& v2, std::vector<Field_Loss>* lost = nullptr);

// The ID3v1.1 track number of a record: the last comment byte when the one
// before it is zero; 0 for none.
int Track_Of(const TagInfo& tag);

// The fields in which the ID3v2 tag says something other than the ID3v1 record,
// compared as the record can hold them: a text the record must cut is no
// difference as long as the cut text agrees. An ID3v2 genre that has no code
// always differs. Without an ID3v1 record, every field the ID3v2 tag fills.
std::vector<Id3v2_Field> Id3v2_Differences(const Tag_Read& v1, const Id3v2_Tag& v2);

// The changes that bring the ID3v2 tag in step with the ID3v1 record in the
// fields `wanted`, each only where the two differ: the text as the record shows
// it, the genre's name (nothing for a code without a name), the year when it is
// four digits or blank, the track when the record has one. A field in which the
// two agree as far as the record can hold it is left alone, so a text longer
// than the record's field, or with characters it cannot hold, is not cut.
Id3v2_Changes Id3v2_Changes_From_Tag(const TagInfo& v1, const Id3v2_Tag& v2, std::span<const Id3v2_Field> wanted);

// A line for the user while the file is open: what the ID3v2 tag holds where it
// differs from the ID3v1 tag, or that the file has an ID3v2 tag only, or why its
// ID3v2 tag could not be read. Empty when there is nothing to say.
std::string Id3v2_Notice(const Tags_Read& read);

// Each write below is told to `recorder` (when not null), so that it can be undone.

// "ID3v2 to Tag": writes Tag_From_Id3v2 as the file's ID3v1 tag (appending one
// when it has none), with the text lost in File_Result::Lost. Had_Tag says
// whether the file has an ID3v2 tag; without one, or when both tags already
// agree, the file is Skipped. A dry run writes nothing and gives the write it
// would make in File_Result::Planned.
File_Result Id3v2_To_Tag(const std::filesystem::path& file, bool dry_run = false,
                         const Id3v2_Access& access = Taglib_Id3v2(), Change_Recorder* recorder = nullptr);

// "Tag to ID3v2": writes the ID3v1 fields into the file's ID3v2 tag where they
// differ. Had_Tag says whether the file has an ID3v2 tag; without one, without
// an ID3v1 tag, or with nothing to change, the file is Skipped.
File_Result Tag_To_Id3v2(const std::filesystem::path& file, bool dry_run = false,
                         const Id3v2_Access& access = Taglib_Id3v2(), Change_Recorder* recorder = nullptr);

// After an ID3v1 write that succeeded (`written` Changed): the same fields into
// the file's existing ID3v2 tag. A file without one is left so; a failure of the
// ID3v2 write makes the result Failed with its reason.
File_Result Keep_Id3v2_In_Step(File_Result written, std::span<const Id3v2_Field> fields,
                               const Id3v2_Access& access = Taglib_Id3v2(), Change_Recorder* recorder = nullptr);

}  // namespace Orvane

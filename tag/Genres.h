#pragma once
// The genre table and the mapping between a genre code and a position in the
// genre box, which lists the names alphabetically.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Orvane {

inline constexpr std::size_t Genre_Count = 148;

// The named genre codes 0 to 147, indexed by code. Codes 148 to 255 have no name.
inline constexpr std::array<std::string_view, Genre_Count> Genres = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk",
    "Grunge", "Hip-Hop", "Jazz", "Metal", "New Age", "Oldies",
    "Other", "Pop", "R&B", "Rap", "Reggae", "Rock",
    "Techno", "Industrial", "Alternative", "Ska", "Death Metal", "Pranks",
    "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk",
    "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House",
    "Game", "Sound Clip", "Gospel", "Noise", "Alternative Rock", "Bass",
    "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock",
    "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta",
    "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native US", "Cabaret",
    "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
    "Rock & Roll", "Hard Rock", "Folk", "Folk-Rock", "National Folk", "Swing",
    "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass",
    "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
    "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech",
    "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass",
    "Primus", "Porn Groove", "Satire", "Slow Jam", "Club", "Tango",
    "Samba", "Folklore", "Ballad", "Power Ballad", "Rhytmic Soul", "Freestyle",
    "Duet", "Punk Rock", "Drum Solo", "Acapella", "Euro-House", "Dance Hall",
    "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror", "Indie",
    "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta", "Heavy Metal",
    "Black Metal", "Crossover", "Contemporary C", "Christian Rock", "Merengue", "Salsa",
    "Thrash Metal", "Anime", "JPop", "SynthPop"};

// The names as the genre box lists them: sorted alphabetically, ignoring case.
// Position k of the box holds Genre_Box_Order()[k].
const std::array<std::string_view, Genre_Count>& Genre_Box_Order();

// What Genre_Lookup returns when no name matches.
inline constexpr std::int16_t No_Genre = 255;

// direction nonzero: `value` is a genre code, the result its position in the box.
// direction zero: `value` is a box position, the result the code of its name.
// A value that names nothing (a code above 147, a position outside the box) gives
// No_Genre, which is no position of the box.
std::int16_t Genre_Lookup(std::int16_t value, std::int16_t direction);

// The code of a genre name, compared without regard to case.
std::optional<std::uint8_t> Genre_Code_Of(std::string_view name);

// The name of a code, or nothing for 148 to 255.
std::optional<std::string_view> Genre_Name(int code);

}  // namespace Orvane

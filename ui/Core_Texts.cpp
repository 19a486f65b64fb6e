/*
 * Puts the core's finished English messages into the window's language by recognising their
 * wording. Translated splits a message into lines; Translated_Line compares a line with the fixed
 * phrases and then with the sentence forms. The parts a form captures go through Translated_Part,
 * which may call Translated_Line again one level deeper, so a reason or list inside a sentence is
 * translated too. Text that is not recognised comes back as it was. Nothing is translated until
 * Translate_Core_Texts(true) has been called, and a change to a core message needs the same change
 * in the tables here.
 */
#include "ui/Core_Texts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace Orvane {

namespace {

// Has to equal the context written out in the QT_TRANSLATE_NOOP entries: those literals are what
// Qt's tools collect, and this one is what the lookups use.
constexpr const char* Context = "Orvane::Core";

// Texts that stand alone: whole messages, titles, reasons, field names and the
// commands Undo names.
const char* const Phrases[] = {
    QT_TRANSLATE_NOOP("Orvane::Core", "Program Alert"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Information"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Program Information"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Please select a file.         "),
    QT_TRANSLATE_NOOP("Orvane::Core", "Please choose a folder to update."),
    QT_TRANSLATE_NOOP("Orvane::Core", "Tag Updated!"),
    QT_TRANSLATE_NOOP("Orvane::Core", "This MP3 file does not have a Tag."),
    QT_TRANSLATE_NOOP("Orvane::Core", "Tags have been updated using the filename information."),
    QT_TRANSLATE_NOOP("Orvane::Core", "Tag information has been copied to the filenames."),
    QT_TRANSLATE_NOOP("Orvane::Core", "All %20 strings have been removed from the filenames."),
    QT_TRANSLATE_NOOP("Orvane::Core", "All underscores have been removed from the folder files."),
    QT_TRANSLATE_NOOP("Orvane::Core", "MP3 Tags have been updated."),
    QT_TRANSLATE_NOOP("Orvane::Core", "This MP3 file does not have an ID3v2 tag."),
    QT_TRANSLATE_NOOP("Orvane::Core", "Tags have been updated using the ID3v2 information."),
    QT_TRANSLATE_NOOP("Orvane::Core", "ID3v2 tags have been updated using the Tag information."),
    QT_TRANSLATE_NOOP("Orvane::Core", "There is nothing to undo."),
    QT_TRANSLATE_NOOP("Orvane::Core", "The ID3v2 tag already agrees with the tag."),
    QT_TRANSLATE_NOOP("Orvane::Core", "The ID3v2 tag was updated."),
    // Reasons.
    QT_TRANSLATE_NOOP("Orvane::Core", "it no longer exists"),
    QT_TRANSLATE_NOOP("Orvane::Core", "it is read-only or access is denied"),
    QT_TRANSLATE_NOOP("Orvane::Core", "the disk is read-only"),
    QT_TRANSLATE_NOOP("Orvane::Core", "a file with the new name already exists"),
    QT_TRANSLATE_NOOP("Orvane::Core",
                      "a file with the new name already exists, an empty one, likely left over from an interrupted "
                      "rename"),
    QT_TRANSLATE_NOOP("Orvane::Core", "the disk is full"),
    QT_TRANSLATE_NOOP("Orvane::Core", "the file is too large for this system's limit"),
    QT_TRANSLATE_NOOP("Orvane::Core", "it is a folder"),
    QT_TRANSLATE_NOOP("Orvane::Core", "it is in use"),
    QT_TRANSLATE_NOOP("Orvane::Core", "the path is too long"),
    QT_TRANSLATE_NOOP("Orvane::Core", "the file system refuses the name"),
    QT_TRANSLATE_NOOP("Orvane::Core", "it is not a regular file"),
    QT_TRANSLATE_NOOP("Orvane::Core", "the file changed while being written"),
    QT_TRANSLATE_NOOP("Orvane::Core", "the new name is too long"),
    QT_TRANSLATE_NOOP("Orvane::Core", "the name from its tag would hold a control character"),
    QT_TRANSLATE_NOOP("Orvane::Core", "the name was refused"),
    QT_TRANSLATE_NOOP("Orvane::Core", "cannot create a file in the folder"),
    QT_TRANSLATE_NOOP("Orvane::Core", "changed since"),
    QT_TRANSLATE_NOOP("Orvane::Core", "no longer there"),
    QT_TRANSLATE_NOOP("Orvane::Core", "its former name is taken"),
    QT_TRANSLATE_NOOP("Orvane::Core", "its ID3v2 tag runs past the end of the file"),
    QT_TRANSLATE_NOOP("Orvane::Core", "its ID3v2.2 tag cannot be written; nothing was written"),
    QT_TRANSLATE_NOOP("Orvane::Core", "the ID3v2 tag would be too large"),
    QT_TRANSLATE_NOOP("Orvane::Core", "its ID3v2 tag holds frames this program cannot read; nothing was written"),
    QT_TRANSLATE_NOOP("Orvane::Core",
                      "its ID3v2 tag holds the field in a frame this program cannot read; nothing was written"),
    QT_TRANSLATE_NOOP("Orvane::Core",
                      "its ID3v2 tag is unsynchronised as a whole, which this program cannot write; nothing was "
                      "written"),
    QT_TRANSLATE_NOOP("Orvane::Core", "the new ID3v2 tag did not check out against the old one; nothing was written"),
    // Field names, as the messages and the ID3v2 notice write them.
    QT_TRANSLATE_NOOP("Orvane::Core", "title"),
    QT_TRANSLATE_NOOP("Orvane::Core", "artist"),
    QT_TRANSLATE_NOOP("Orvane::Core", "album"),
    QT_TRANSLATE_NOOP("Orvane::Core", "year"),
    QT_TRANSLATE_NOOP("Orvane::Core", "comment"),
    QT_TRANSLATE_NOOP("Orvane::Core", "track"),
    QT_TRANSLATE_NOOP("Orvane::Core", "genre"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Title"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Artist"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Album"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Year"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Comment"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Track"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Genre"),
    // The commands Undo names.
    QT_TRANSLATE_NOOP("Orvane::Core", "Update Tag"),
    QT_TRANSLATE_NOOP("Orvane::Core", "File to Tag"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Remove %20"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Remove Underscore"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Remove Underscores"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Tag to File"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Update All Tags"),
    QT_TRANSLATE_NOOP("Orvane::Core", "ID3v2 to Tag"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Tag to ID3v2"),
    QT_TRANSLATE_NOOP("Orvane::Core", "ID3v2 to Tags"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Tags to ID3v2"),
    // File-name patterns, track numbers and case.
    QT_TRANSLATE_NOOP("Orvane::Core", "Number Tracks"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Change Case"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Track numbers have been written to the files."),
    QT_TRANSLATE_NOOP("Orvane::Core", "The case of the chosen fields and names has been changed."),
    QT_TRANSLATE_NOOP("Orvane::Core", "The track must be a number from 1 to 255, or empty for none."),
    QT_TRANSLATE_NOOP("Orvane::Core", "does not match the pattern"),
    QT_TRANSLATE_NOOP("Orvane::Core", "could be split more than one way"),
    QT_TRANSLATE_NOOP("Orvane::Core", "more than the 255 tracks the ID3v1 tag can number"),
    QT_TRANSLATE_NOOP("Orvane::Core", "No file would change."),
};

// The sentence forms, the most particular first; each %N stands for a name, a
// number or a phrase.
const char* const Forms[] = {
    QT_TRANSLATE_NOOP("Orvane::Core", "The tag could not be written to \"%1\": %2."),
    QT_TRANSLATE_NOOP("Orvane::Core", "The ID3v2 tag could not be written to \"%1\": %2."),
    QT_TRANSLATE_NOOP("Orvane::Core", "\"%1\" could not be renamed to \"%2\": %3."),
    QT_TRANSLATE_NOOP("Orvane::Core", "\"%1\" could not be renamed: %2."),
    QT_TRANSLATE_NOOP("Orvane::Core", "\"%1\" cannot be opened: %2."),
    QT_TRANSLATE_NOOP("Orvane::Core", "Text lost: %1"),
    QT_TRANSLATE_NOOP("Orvane::Core", "No file was changed: 1 file could not be changed:"),
    QT_TRANSLATE_NOOP("Orvane::Core", "No file was changed: %1 files could not be changed:"),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1 of %2 files was not changed:"),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1 of %2 files were not changed:"),
    QT_TRANSLATE_NOOP("Orvane::Core", "1 file lost text:"),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1 files lost text:"),
    QT_TRANSLATE_NOOP("Orvane::Core", "... and %1 more."),
    QT_TRANSLATE_NOOP("Orvane::Core", "Stopped after %1 of 1 file; the rest were left as they were."),
    QT_TRANSLATE_NOOP("Orvane::Core", "Stopped after %1 of %2 files; the rest were left as they were."),
    QT_TRANSLATE_NOOP("Orvane::Core", "Stopped after %1 of %2 files; Undo takes back the rest next."),
    QT_TRANSLATE_NOOP("Orvane::Core", "Undo %1: %2 of %3 files restored."),
    QT_TRANSLATE_NOOP("Orvane::Core", "Undo %1: 1 file restored."),
    QT_TRANSLATE_NOOP("Orvane::Core", "Undo %1: %2 files restored."),
    QT_TRANSLATE_NOOP("Orvane::Core", "1 file was left alone:"),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1 files were left alone:"),
    QT_TRANSLATE_NOOP("Orvane::Core", "Fields replaced: %1."),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1 in 1 file"),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1 in %2 files"),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1: \"%2\" replaced by \"%3\""),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1 cut to %2 characters, %3 characters not held by the code page"),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1 cut to %2 characters, 1 character not held by the code page"),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1 cut to %2 characters"),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1: 1 character not held by the code page"),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1: %2 characters not held by the code page"),
    QT_TRANSLATE_NOOP("Orvane::Core", "The ID3v2 tag could not be read: %1."),
    QT_TRANSLATE_NOOP("Orvane::Core", "The %1 tag could be read only in part."),
    QT_TRANSLATE_NOOP("Orvane::Core", "The %1 tag differs in %2. %3: %4."),
    QT_TRANSLATE_NOOP("Orvane::Core", "This file has an %1 tag and no ID3v1 tag. %2: %3."),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1 (%2 selected files)"),
    QT_TRANSLATE_NOOP("Orvane::Core", "%1: %2"),
};

// Source is both the key for the translation and the text the pattern is made from, so the two
// cannot drift apart.
struct Form {
  const char* Source;
  QRegularExpression Pattern;
};

// The patterns are compiled once, on the first call, and keep the order of Forms, on which the
// search in Translated_Line depends.
const std::vector<Form>& All_Forms() {
  static const std::vector<Form> forms = [] {
    std::vector<Form> made;
    for (const char* source : Forms) {
      // "Undo %1: 1 file restored." splits into "Undo " and ": 1 file restored.". The digit itself
      // is lost and captures are numbered by position, so the English forms must use %1, %2, %3 in
      // rising order.
      QStringList pieces = QString::fromUtf8(source).split(QRegularExpression(QStringLiteral("%\\d")));
      // Without escaping, the full stops and parentheses in the forms, as in "%1 (%2 selected
      // files)", would act as pattern syntax.
      for (QString& piece : pieces) piece = QRegularExpression::escape(piece);
      // A capture needs at least one character, so a line with an empty argument does not match.
      // Being lazy, it ends at the first place that lets the rest of the form fit.
      const QString pattern = pieces.join(QStringLiteral("(.+?)"));
      // The anchors make a form cover the whole line; a sentence that merely contains its words is
      // not taken.
      made.push_back({source, QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'),
                                                 QRegularExpression::DotMatchesEverythingOption)});
    }
    return made;
  }();
  return forms;
}

// `matched` (when given) tells whether the line was one of the texts or forms.
QString Translated_Line(const QString& line, int depth, bool* matched = nullptr);

// `text` with each %N put in its place in one pass, so that a name holding "%2"
// is left as it is.
QString Filled(const QString& text, const QStringList& arguments) {
  QString filled;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Only one digit is read after the percent sign, so a form can have at most nine arguments.
    if (text[i] == QLatin1Char('%') && i + 1 < text.size() && text[i + 1].isDigit()) {
      const int number = text[i + 1].digitValue();
      // A number with no argument, %0 included, falls through and is copied as it stands.
      if (number >= 1 && number <= arguments.size()) {
        filled += arguments[number - 1];
        // Steps onto the digit; the loop's own step then passes it. The argument already added is
        // not scanned again.
        ++i;
        continue;
      }
    }
    filled += text[i];
  }
  return filled;
}

// Shared by both Translated functions through the string one; it starts off, so messages stay
// English until it is set.
bool Translating = false;

// A phrase, a list of phrases ("title, artist"; "a; b"), or a form.
QString Translated_Part(const QString& part, int depth) {
  // Whole phrases come before any splitting because some contain a separator themselves: "its
  // ID3v2.2 tag cannot be written; nothing was written" would otherwise be cut at the semicolon
  // into pieces that are no phrases.
  for (const char* phrase : Phrases) {
    if (part == QString::fromUtf8(phrase)) return QCoreApplication::translate(Context, phrase);
  }
  // Ends the recursion between this function and Translated_Line. At depth 3 a part is still tried
  // as a phrase, but no longer split or matched against the forms.
  if (depth > 2) return part;
  // The semicolon goes first because an item may hold a comma: "title cut to 30 characters, 2
  // characters not held by the code page; year cut to 4 characters" has to give two items, not
  // three.
  for (const QString& separator : {QStringLiteral("; "), QStringLiteral(", ")}) {
    if (!part.contains(separator)) continue;
    QStringList pieces = part.split(separator);
    bool all = true;
    for (QString& piece : pieces) {
      bool matched = false;
      piece = Translated_Line(piece, depth + 1, &matched);
      all = all && matched;
    }
    // All or nothing: "title, artist" is translated piece by piece, but in "Hello, title" the
    // first piece is unknown, so the changed pieces are dropped and the text is tried as a whole
    // below.
    if (all) return pieces.join(separator);
  }
  return Translated_Line(part, depth + 1);
}

// `matched` means recognised, not changed: a phrase whose translation equals its source still
// counts. It is set at the start and cleared on the ways out that hand the line back.
QString Translated_Line(const QString& line, int depth, bool* matched) {
  if (matched != nullptr) *matched = true;
  // The comparison is exact, down to the trailing spaces some phrases carry. A phrase without a
  // translation comes back from Qt in English.
  for (const char* phrase : Phrases) {
    if (line == QString::fromUtf8(phrase)) return QCoreApplication::translate(Context, phrase);
  }
  if (depth > 3) {
    if (matched != nullptr) *matched = false;
    return line;
  }
  // The first form that fits wins. "Undo File to Tag: 2 of 3 files restored." would also fit "Undo
  // %1: %2 files restored." with "2 of 3" as the number, so the longer form has to stand earlier.
  for (const Form& form : All_Forms()) {
    const QRegularExpressionMatch match = form.Pattern.match(line);
    if (!match.hasMatch()) continue;
    QString text = QCoreApplication::translate(Context, form.Source);
    // "%1: %2" is a name and a reason: the name stays, and so does a line whose
    // second half is no phrase.
    const bool name_and_reason = QString::fromUtf8(form.Source) == QStringLiteral("%1: %2");
    // "Band: Live" is left alone because "Live" does not change, while "a.mp3: it is in use" goes
    // on. A colon in the name works through the recursion: "a: b.mp3: it is in use" is cut after
    // "a", and the rest is then cut again after "b.mp3".
    if (name_and_reason && Translated_Part(match.captured(2), depth) == match.captured(2)) continue;
    QStringList arguments;
    for (int i = 1; i <= match.lastCapturedIndex(); ++i) {
      const QString argument = match.captured(i);
      // Keeps a file whose name happens to be a phrase, such as "title", from being translated.
      const bool keep = name_and_reason && i == 1;
      // In the other forms the captures are all tried. A command such as "File to Tag" is
      // translated, while a number such as "3" fits nothing and returns unchanged.
      arguments << (keep ? argument : Translated_Part(argument, depth));
    }
    // The arguments are in the order of the English form; the translation may put %2 before %1,
    // since Filled goes by number.
    return Filled(text, arguments);
  }
  // Reached when no form fits, or when only "%1: %2" did and its second half was not recognised.
  if (matched != nullptr) *matched = false;
  return line;
}

}  // namespace

// Takes effect for later calls; texts already handed out are not changed.
void Translate_Core_Texts(bool on) { Translating = on; }

// Takes the core's bytes as UTF-8, whether or not translation is on.
QString Translated(const std::string& core_text) {
  const QString text = QString::fromUtf8(core_text.data(), static_cast<qsizetype>(core_text.size()));
  if (!Translating) return text;
  // The forms describe single lines, while a message may have a heading and then one line for each
  // file, so the lines are translated separately and joined again in the same order.
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    // Empty lines are passed over but kept, so the spacing of the message survives.
    if (!line.isEmpty()) line = Translated_Line(line, 0);
  }
  return lines.join(QLatin1Char('\n'));
}

// Starts from a copy, so the icon and whatever else the message holds stay as they are; only the
// text and the title are replaced, again as UTF-8.
Message Translated(const Message& message) {
  Message translated = message;
  translated.Text = Translated(message.Text).toStdString();
  translated.Title = Translated(message.Title).toStdString();
  return translated;
}

}  // namespace Orvane

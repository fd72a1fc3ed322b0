#include "tracklist/track_list_parser.h"

#include "common/text_helpers.h"
#include "tracklist/song_options.h"
#include "tracklist/time_values.h"

#include <QFile>
#include <QFileInfo>

namespace vornel {

namespace {

constexpr int LargestSongNumber = 9999999;

QString LineText(int lineNumber) {
    return QString::number(lineNumber) + QLatin1String("  ");
}

QString LargestSongNumberMessage(int lineNumber) {
    return QLatin1String("Error found in the list file.   \n\r\n\rThe largest song number is 9999999. - Line: ") +
           LineText(lineNumber);
}

QString PlayTimeInvalidMessage(int lineNumber) {
    return QLatin1String("Error found in the list file.   \n\r\n\rPlay time is not valid - Line: ") +
           LineText(lineNumber);
}

QString PlayTimeTooShortMessage(int lineNumber) {
    return QLatin1String(
               "Error found in the list file.   \n\r\n\rPlay time has to be longer than 0.3 second. - Line: ") +
           LineText(lineNumber);
}

QString SongOptionsMessage(const QString& error, int lineNumber) {
    return QLatin1String("Error found in the track list.   \n\r\n\r") + error + QLatin1String("\n\rLine: ") +
           LineText(lineNumber);
}

QString UnknownVersionMessage(int version) {
    return QLatin1String("Unknown list version.   \n\r\n\rList format version: ") + QString::number(version) +
           QLatin1String("    ");
}

QString InvalidNumberMessage(int lineNumber) {
    return QLatin1String("Found an error in the list file.   \n\rInvalid Number - Line : ") + LineText(lineNumber);
}

QString EndMissingMessage() {
    return QStringLiteral("An error found in the list file.   \n\r\n\r\"$end\" is missing.   ");
}

QString EmptyListMessage() {
    return QStringLiteral("List file is empty.  ");
}

QString DecodeEntities(QString title) {
    title.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    title.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
    return title;
}

bool IsComment(const QString& line) {
    return line.startsWith(QLatin1String("//"));
}

// Reads one track list; each Apply* returns false after a fatal error, whose
// message it has already added.
class TrackListReader {
public:
    TrackListReader(const QStringList& lines, TrackListResult& result) : lines_(lines), result_(result) {}

    // Returns true when the file was read to its end without a fatal error.
    bool Run() {
        const qsizetype count = lines_.size();
        qsizetype index = 0;
        while (index < count) {
            const QString& line = lines_.at(index);
            if (!ApplyHeaderLine(line, LineNumber(index)))
                return false;
            ++index;
            if (line.contains(QLatin1String("$main")) && !ReadSongSection(index))
                return false;
        }
        return true;
    }

    bool SongLineMet() const { return songLineMet_; }

private:
    static int LineNumber(qsizetype index) { return static_cast<int>(index + 1); }

    // Reads from the line at `index` up to and including the "$end" line;
    // leaves `index` at the line after it. The last line of the file is never
    // an entry unless it is the "$end" line.
    bool ReadSongSection(qsizetype& index) {
        const qsizetype last = lines_.size() - 1;
        while (index <= last) {
            const QString& line = lines_.at(index);
            if (line.contains(QLatin1String("$end"))) {
                ++index;
                return true;
            }
            if (index == last)
                break;
            if (!ApplySongSectionLine(line, LineNumber(index)))
                return false;
            ++index;
            if (index == last && !lines_.at(index).contains(QLatin1String("$end")))
                result_.Messages.append(EndMissingMessage());
        }
        index = lines_.size();
        return true;
    }

    // The value after the first "=" of a keyword line.
    std::optional<int> KeywordValue(const QString& line, int lineNumber) {
        const std::optional<int> value = ParseInteger(KeywordText(line));
        if (!value)
            result_.Messages.append(InvalidNumberMessage(lineNumber));
        return value;
    }

    static QString KeywordText(const QString& line) { return line.mid(line.indexOf(QLatin1Char('=')) + 1); }

    // A song number (or song limit): any number above the largest song
    // number, however many digits it has, is that error; text that is no
    // number, or a negative one beyond 32 bits, is "Invalid Number".
    std::optional<int> SongNumberValue(const QString& text, int lineNumber) {
        const std::optional<WideInteger> wide = ParseWideInteger(text);
        if (wide && wide->value > LargestSongNumber) {
            result_.Messages.append(LargestSongNumberMessage(lineNumber));
            return std::nullopt;
        }
        const std::optional<int> value = ParseInteger(text);
        if (!value)
            result_.Messages.append(InvalidNumberMessage(lineNumber));
        return value;
    }

    bool ApplyHeaderLine(const QString& line, int lineNumber) {
        if (IsComment(line))
            return true;
        if (line.contains(QLatin1String("$default="))) {
            const std::optional<int> value = KeywordValue(line, lineNumber);
            if (!value)
                return false;
            result_.DefaultSong = *value;
        } else if (line.contains(QLatin1String("$songmax="))) {
            const std::optional<int> value = SongNumberValue(KeywordText(line), lineNumber);
            if (!value)
                return false;
            result_.SongMax = *value;
        } else if (line.contains(QLatin1String("$fixed_volume="))) {
            const std::optional<int> value = KeywordValue(line, lineNumber);
            if (!value)
                return false;
            result_.FixedVolume = *value;
        } else if (line.contains(QLatin1String("$version="))) {
            const std::optional<int> value = KeywordValue(line, lineNumber);
            if (!value)
                return false;
            result_.Version = *value;
        }
        return true;
    }

    bool ApplySongSectionLine(const QString& line, int lineNumber) {
        if (IsComment(line))
            return true;
        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('$'))) {
            songLineMet_ = true;
            return ApplySongLine(line, lineNumber);
        }
        TTrackList entry;
        entry.Title = DecodeEntities(line);
        result_.Entries.append(entry);
        return true;
    }

    bool ApplySongLine(const QString& line, int lineNumber) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (space < 0) {
            result_.Messages.append(InvalidNumberMessage(lineNumber));
            return false;
        }
        const QString field = line.left(space);
        const bool decimalField = field.startsWith(QLatin1Char('#'));
        // "#" numbers are read without the "#"; "$" fields are read whole,
        // which makes them hexadecimal.
        const QString numberText = decimalField ? field.mid(1) : field;
        const std::optional<int> number = SongNumberValue(numberText, lineNumber);
        if (!number)
            return false;

        TTrackList entry;
        entry.Number = *number;
        entry.NumberText = decimalField ? TrimText(numberText) : QString::number(*number).rightJustified(3, u'0');

        const QString rest = line.mid(space + 1);
        const qsizetype open = rest.indexOf(QLatin1Char('<'));
        if (open < 0) {
            entry.Title = rest;
        } else {
            const qsizetype close = rest.indexOf(QLatin1Char('>'), open + 1);
            if (!ApplyOptionBlock(rest, open, close, entry, lineNumber))
                return false;
            entry.Title = TrimText(rest.left(open));
        }
        entry.Title = DecodeEntities(entry.Title);
        result_.Entries.append(entry);
        return true;
    }

    // The block runs from the "<" to the first ">" after it; without a ">"
    // it is empty.
    bool ApplyOptionBlock(const QString& rest, qsizetype open, qsizetype close, TTrackList& entry, int lineNumber) {
        if (result_.Version == 1) {
            const QString timeText = close < 0 ? QString() : TrimText(rest.mid(open + 1, close - open - 1));
            const int time = ParseTime(timeText);
            if (time == -1) {
                result_.Messages.append(PlayTimeInvalidMessage(lineNumber));
                return false;
            }
            if (time < 300) {
                result_.Messages.append(PlayTimeTooShortMessage(lineNumber));
                return false;
            }
            entry.PlayTime = time;
            entry.FadeMode = 1;
            return true;
        }
        if (result_.Version == 2) {
            const QString block = close < 0 ? QString() : TrimText(rest.mid(open, close - open + 1));
            const QString error = ParseSongOptions(block, entry);
            if (!error.isEmpty()) {
                result_.Messages.append(SongOptionsMessage(error, lineNumber));
                return false;
            }
            return true;
        }
        result_.Messages.append(UnknownVersionMessage(result_.Version));
        return false;
    }

    const QStringList& lines_;
    TrackListResult& result_;
    bool songLineMet_ = false;
};

} // namespace

QStringList DecodeTrackListLines(const QByteArray& bytes, int language) {
    // The decision between UTF-8 and the legacy code page is made for the
    // whole file, so a legacy line that happens to be valid UTF-8 is not
    // misread. No legacy code page used here has LF or CR as a trail byte,
    // so splitting the decoded text gives the same lines as the bytes.
    const QString text = HasUtf8Mark(bytes) ? QString::fromUtf8(bytes.mid(3)) : DecodeLegacyText(bytes, language);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = size;
        qsizetype stop = end;
        // CR LF ends a line; so does a CR at the very end of the file.
        if (stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        lines.append(text.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

TrackListResult ParseTrackList(const QByteArray& bytes, int language) {
    TrackListResult result;
    const QStringList lines = DecodeTrackListLines(bytes, language);
    TrackListReader reader(lines, result);
    if (!reader.Run())
        return result;
    if (!reader.SongLineMet()) {
        result.Messages.append(EmptyListMessage());
        return result;
    }
    result.Loaded = true;
    return result;
}

TrackListResult LoadTrackList(const QString& filePath, int language) {
    QFile file(filePath);
    if (!QFileInfo(filePath).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    file.close();
    return ParseTrackList(bytes, language);
}

} // namespace vornel

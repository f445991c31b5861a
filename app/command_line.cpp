#include "app/command_line.h"

#include "app/library_messages.h"
#include "app/page_job.h"
#include "app/progress_line.h"
#include "files/error.h"
#include "gallery/page_assembly.h"
#include "templates/image_box_lines.h"
#include "templates/template_places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// An argument has to equal one of these exactly to select the command line. Options such as
// --title or --size are not among them, so on their own they do not.
const char* const kModeOptions[] = {"--page", "--help", "-h", "--version"};

QString HelpText() {
    const QString text = QStringLiteral(
        "Użycie: pixtoma --page FOLDER... [opcje]\n"
        "        pixtoma [FOLDER | OBRAZ]\n"
        "\n"
        "Bez --page program otwiera okno: w podanym folderze albo w folderze obrazu, z tym\n"
        "obrazem zaznaczonym i pokazanym.\n"
        "\n"
        "Z --page zapisuje stronę pixtoma.html w każdym podanym folderze, tak jak przycisk\n"
        "\"Utwórz HTML\", z szablonów pixtoma3p.dat i pixtoma3k.dat: każdy z nich brany jest\n"
        "obok programu, a gdy go tam nie ma, %1\n"
        "Okno nie jest potrzebne ani otwierane; działające okno programu nie przeszkadza.\n"
        "\n"
        "Opcje:\n"
        "  --title TEKST        tytuł strony (<title>); bez tej opcji zostaje tytuł\n"
        "                       poprzedniej strony folderu, jeśli jest\n"
        "  --icon NAZWA         ikona strony (plik lub adres względem strony); bez tej opcji\n"
        "                       zostaje ikona poprzedniej strony folderu, jeśli jest\n"
        "  --no-zoom            bez powiększania obrazów po kliknięciu\n"
        "  --no-titles          obrazy bez atrybutu title (nazwy pliku)\n"
        "  --thumbnails         także miniatury obrazów strony w podfolderze miniatury\n"
        "                       i ich kopie na ekran w miniatury/ekran (jak przełącznik\n"
        "                       Miniatury w oknie; nie przy obrazach pojedynczo w dół\n"
        "                       w oryginalnym rozmiarze); na terminalu wiersz postępu\n"
        "                       na standardowym wyjściu błędów\n"
        "  --all-kinds          także obrazy WebP, GIF, AVIF, HEIC, HEIF i TIFF oraz filmy\n"
        "                       MP4, M4V, MOV i WebM (jak przełącznik \"Inne formaty\n"
        "                       i filmy\"); folder, którego strona je miała, bierze je\n"
        "                       dalej bez tej opcji\n"
        "  --no-all-kinds       tylko obrazy BMP, JPG, JPEG i PNG, także gdy poprzednia\n"
        "                       strona folderu miała inne\n"
        "  --layout side-by-side|one-per-line\n"
        "                       obrazy obok siebie albo pojedynczo w dół\n"
        "  --size natural|SZEROKOŚĆxWYSOKOŚĆ\n"
        "                       oryginalny rozmiar albo własny (50 - 1920 px), np. 300x200\n"
        "  -h, --help           ten opis\n"
        "  --version            wersja programu\n"
        "\n"
        "--layout i --size zmieniają układ tylko na stronach zapisanych tym poleceniem:\n"
        "szablon nagłówka na dysku zostaje bez zmian (zapisuje go przycisk \"Zapisz\" w oknie).\n"
        "Bez nich obowiązuje układ zapisany w szablonie.\n"
        "\n"
        "Kod wyjścia: 0 gdy zapisano wszystkie strony (i zamówione miniatury), 1 gdy czegoś\n"
        "nie, 2 przy błędnym poleceniu. Każdy błąd to jeden wiersz na standardowym wyjściu\n"
        "błędów.\n");
    // The places of the templates are each system's own.
    return text.arg(TemplatePlacesText());
}

// What Parse gathers from the arguments. The flags and folders are read by RunCommandLine; layout,
// size, width and height are an intermediate form that Parse folds into options.layout at its end.
struct Parsed {
    PageJobOptions options;
    QStringList folders;
    bool help = false;
    bool version = false;
    bool page = false;
    // The layout options, gathered over the whole line before they make the page's layout.
    std::optional<BoxLayout> layout;
    // Empty means the option was not given, which must stay distinct from an explicit "natural":
    // if both this and layout are empty, options.layout is left untouched.
    std::optional<BoxSize> size;
    // Start values for the case where only --layout is given; --size with numbers overwrites both.
    int width = 300;
    int height = 300;
};

// Reads "300x200" (or "300X200") into a width and a height within the sizes the window takes.
bool ParseSize(const QString& text, int& width, int& height) {
    // Empty parts are kept so that "300x" still gives two parts and fails at the number, while
    // "300x200x100" gives three and fails at the count.
    const QStringList parts = text.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (parts.size() != 2)
        return false;
    bool okWidth = false;
    bool okHeight = false;
    // Both outputs are written before the range check, so after a false return they hold whatever
    // was read, or 0 for text that is no number. Parse stops at that fault, so the values go no
    // further.
    width = parts[0].toInt(&okWidth);
    height = parts[1].toInt(&okHeight);
    return okWidth && okHeight && width >= kMinBoxSize && width <= kMaxBoxSize &&
           height >= kMinBoxSize && height <= kMaxBoxSize;
}

// An option's fault, as the Polish line to print; nothing when it is fine.
using Fault = std::optional<QString>;

// What follows an option's name. Anything but Nothing makes Parse demand a value, and OneLineText
// adds a check for control characters before the value is applied.
enum class Takes {
    Nothing,
    Word,
    // Text that goes into one line of the page: a line break would split the page's title or
    // icon line in two, which the window cannot type and the next run could not read back.
    OneLineText,
};

// One row of the option table. Each row sets exactly one of runFlag, pageFlag and apply; Parse
// tries them in that order and calls apply without a null check, so a row with neither flag must
// have a function.
struct Option {
    QStringView name;
    QStringView shortName = {}; // the same option in one letter, when it has one
    Takes takes = Takes::Nothing;
    // A switch, taking nothing, sets a flag of the run or one of the page's to `to`.
    bool Parsed::*runFlag = nullptr;
    bool PageJobOptions::*pageFlag = nullptr;
    // False for the "--no-" options, which switch off something in the page: --no-zoom writes
    // false into zoom.
    bool to = true;
    // An option that takes a value applies it here.
    Fault (*apply)(Parsed& parsed, const QString& value) = nullptr;
};

// The options the command line knows. (QCommandLineParser would tell its faults only as English
// text and read "-title" as letters or as "--title"; every fault here is a Polish line naming
// the argument as given, the first one in the order of the arguments.)
const Option kOptions[] = {
    {.name = u"--page", .runFlag = &Parsed::page},
    {.name = u"--help", .shortName = u"-h", .runFlag = &Parsed::help},
    {.name = u"--version", .runFlag = &Parsed::version},
    {.name = u"--no-zoom", .pageFlag = &PageJobOptions::zoom, .to = false},
    {.name = u"--no-titles", .pageFlag = &PageJobOptions::withTitles, .to = false},
    {.name = u"--thumbnails", .pageFlag = &PageJobOptions::thumbnails},
    {.name = u"--all-kinds",
     .apply = [](Parsed& parsed, const QString&) -> Fault {
         parsed.options.allKinds = true;
         return {};
     }},
    {.name = u"--no-all-kinds",
     .apply = [](Parsed& parsed, const QString&) -> Fault {
         parsed.options.allKinds = false;
         return {};
     }},
    {.name = u"--title",
     .takes = Takes::OneLineText,
     .apply = [](Parsed& parsed, const QString& text) -> Fault {
         parsed.options.title = text;
         return {};
     }},
    {.name = u"--icon",
     .takes = Takes::OneLineText,
     .apply = [](Parsed& parsed, const QString& text) -> Fault {
         parsed.options.icon = text;
         return {};
     }},
    {.name = u"--layout",
     .takes = Takes::Word,
     .apply = [](Parsed& parsed, const QString& text) -> Fault {
         // Only recorded here, since --size may still follow; the two are joined once all
         // arguments are read. When the option is repeated, the last one wins.
         if (text == u"side-by-side")
             parsed.layout = BoxLayout::SideBySide;
         else if (text == u"one-per-line")
             parsed.layout = BoxLayout::OnePerLine;
         else
             return QStringLiteral("nieznany układ \"%1\" (side-by-side albo one-per-line)")
                 .arg(text);
         return {};
     }},
    {.name = u"--size",
     .takes = Takes::Word,
     .apply = [](Parsed& parsed, const QString& text) -> Fault {
         // "natural" leaves width and height as they are; "400x300" stores 400 and 300 and selects
         // the custom size.
         if (text == u"natural")
             parsed.size = BoxSize::Natural;
         else if (ParseSize(text, parsed.width, parsed.height))
             parsed.size = BoxSize::Custom;
         else
             return QStringLiteral("zły rozmiar \"%1\" (natural albo SZEROKOŚĆxWYSOKOŚĆ, "
                                   "każda od 50 do 1920)")
                 .arg(text);
         return {};
     }},
};

// Returns the table's row for an exact, case-sensitive match, or null. Abbreviations are not
// accepted.
const Option* FindOption(QStringView name) {
    for (const Option& option : kOptions) {
        // Rows without a short name hold an empty one, which only an empty name could match; Parse
        // never passes one, as its names start with a dash.
        if (option.name == name || option.shortName == name)
            return &option;
    }
    return nullptr;
}

// Parses the arguments after the program's name; the first fault ends it.
Fault Parse(const QStringList& arguments, Parsed& parsed) {
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Folders and options may be mixed in any order. A lone "-" counts as a folder, and after
        // "--" so does everything else, which lets a folder's name begin with a dash.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == u"-") {
            parsed.folders.append(argument);
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value" and "--name value" both work.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // Only the first "=" splits, so "--title=a=b" gives the value "a=b". The argument starts
        // with a dash here, so a found "=" is never at position 0.
        const QString name = equals > 0 ? argument.left(equals) : argument;
        const Option* option = FindOption(name);
        const bool takesValue = option && option->takes != Takes::Nothing;
        if (equals > 0 && !takesValue)
            return QStringLiteral("opcja %1 nie przyjmuje wartości").arg(name);
        if (!option)
            return QStringLiteral("nieznana opcja %1 (pixtoma --help opisuje opcje)").arg(argument);
        QString value;
        if (equals > 0) {
            value = argument.mid(equals + 1);
        } else if (takesValue) {
            if (i + 1 == arguments.size())
                return QStringLiteral("opcja %1 wymaga wartości").arg(name);
            // Takes the next argument whatever it looks like and moves the loop past it, so a
            // title may begin with a dash: in "--title -x-" the title is "-x-".
            value = arguments[++i];
        }
        // Every code below 0x20 is refused, tabs included. Word options need no such check,
        // because their functions accept only known words or a size.
        if (option->takes == Takes::OneLineText &&
            std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() < 0x20; }))
            return QStringLiteral("opcja %1: znaki sterujące (np. koniec wiersza) są "
                                  "niedozwolone")
                .arg(name);
        if (option->runFlag)
            parsed.*option->runFlag = option->to;
        else if (option->pageFlag)
            parsed.options.*option->pageFlag = option->to;
        else if (Fault fault = option->apply(parsed, value))
            return fault;
    }
    // Done after the loop so the order of --layout and --size does not matter. "--size 400x300"
    // alone gives side by side, custom, 400 by 300; "--layout one-per-line" alone gives one per
    // line at natural size, with 300 by 300 carried along.
    if (parsed.layout || parsed.size) {
        // What is not given keeps the window's start values: side by side, natural size.
        parsed.options.layout =
            PageJobLayout{parsed.layout.value_or(BoxLayout::SideBySide),
                          parsed.size.value_or(BoxSize::Natural), parsed.width, parsed.height};
    }
    return std::nullopt;
}

} // namespace

bool IsCommandLineRun(int argc, char** argv) {
    // Starts at 1 to pass over the program's name. Arguments after "--" are folder names, so
    // "pixtoma -- --page" is not a command line run.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        for (const char* option : kModeOptions) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

int RunCommandLine(int argc, char** argv) {
    FILE* const ownErrors = KeepLibraryMessagesOffStderr();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pixtoma"));
    QTextStream out(stdout);
    QTextStream err(ownErrors);
    const auto fail = [&err](const QString& line) {
        err << "pixtoma: " << line << '\n';
        err.flush();
    };

    Parsed parsed;
    if (const Fault fault = Parse(QCoreApplication::arguments().mid(1), parsed)) {
        fail(*fault);
        return 2;
    }
    if (parsed.help) {
        out << HelpText();
        return 0;
    }
    if (parsed.version) {
        out << "pixtoma " << PIXTOMA_VERSION << '\n';
        return 0;
    }
    if (parsed.folders.isEmpty()) {
        fail(QStringLiteral("nie podano folderu (pixtoma --page FOLDER...)"));
        return 2;
    }

    const TemplateFolders searched = TemplateFoldersFor(QCoreApplication::applicationFilePath());
    const TemplatePaths templates = FindTemplates(searched);
    PageTemplates loaded;
    try {
        if (!LoadPageTemplates(templates, parsed.options, loaded)) {
            QStringList folders{searched.program};
            for (const QString& folder : {searched.user, searched.data}) {
                if (!folder.isEmpty())
                    folders.append(folder);
            }
            fail(QStringLiteral("brakuje plików pixtoma3p.dat i lub pixtoma3k.dat (szukano w: "
                                "%1) – żadna strona nie została zapisana")
                     .arg(folders.join(QStringLiteral(", "))));
            return 1;
        }
    } catch (const PixtomaError& error) {
        fail(error.Message());
        return 1;
    }

    // How far the thumbnails are, on one line redrawn in place, only where someone watches.
    std::optional<ProgressLine> progressLine;
    if (parsed.options.thumbnails && IsTerminal(ownErrors))
        progressLine.emplace(ownErrors);
    ThumbnailJob::Progress progress;
    ThumbnailJob::Begun begun;
    if (progressLine) {
        progress = [&progressLine](int done, int total) { progressLine->Progress(done, total); };
        begun = [&progressLine](const QString& name) { progressLine->Begun(name); };
    }

    int failures = 0;
    for (const QString& folder : parsed.folders) {
        const QString shown = QDir::toNativeSeparators(folder);
        const QString absolute = QFileInfo(folder).absoluteFilePath();
        try {
            const PageJobResult result =
                WriteFolderPage(absolute, loaded, parsed.options, progress, begun);
            if (progressLine)
                progressLine->Clear();
            if (!result.written) {
                fail(QStringLiteral("%1: %2").arg(shown, result.reason));
                ++failures;
                continue;
            }
            // Files left out for their names are mentioned only when there are any, as under
            // the window's button.
            const QString leftOut =
                result.leftOut > 0
                    ? QStringLiteral(", pominięto %1: błędne nazwy").arg(result.leftOut)
                    : QString();
            // One arg call: a folder named with "%2" in it stays as it is.
            out << QStringLiteral("Zapisano %1 (ilość plików obrazów: %2%3)\n")
                       .arg(QDir::toNativeSeparators(result.pagePath),
                            CountFigures(result.imageCount, result.clipCount), leftOut);
            if (result.imageCount + result.clipCount == 0)
                out << QStringLiteral("%1: w folderze nie ma obrazów ani filmów\n").arg(shown);
            const QString note = LeftOutNote(result.notTaken, QStringLiteral("dodaj --all-kinds"));
            if (!note.isEmpty())
                out << QStringLiteral("%1: %2\n").arg(shown, note);
            if (result.thumbnailsMade) {
                const ThumbnailCounts& counts = result.thumbnails;
                out << QStringLiteral("Miniatury: nowe %1, aktualne %2, pominięte %3\n")
                           .arg(counts.written)
                           .arg(counts.upToDate)
                           .arg(counts.skipped);
                if (counts.refused) {
                    fail(QStringLiteral("%1: miniatury nie zostały zapisane: %2")
                             .arg(shown, counts.refusal));
                    ++failures;
                } else if (counts.copiesRefused) {
                    fail(QStringLiteral("%1: kopie ekranowe nie zostały zapisane: %2")
                             .arg(shown, counts.refusal));
                    ++failures;
                }
                if (counts.failed > 0 && !counts.refused) {
                    fail(QStringLiteral("%1: nie udało się zapisać miniatur: %2")
                             .arg(shown)
                             .arg(counts.failed));
                    // The first few by name and reason, each on a line of its own.
                    for (const ThumbnailFailure& failure : counts.failures)
                        fail(QStringLiteral("%1: %2").arg(shown, FailureText(failure)));
                    ++failures;
                }
            }
            out.flush();
        } catch (const PixtomaError& error) {
            if (progressLine)
                progressLine->Clear();
            fail(QStringLiteral("%1: strona nie została zapisana: %2").arg(shown, error.Message()));
            ++failures;
        } catch (const std::exception& error) {
            fail(QStringLiteral("%1: strona nie została zapisana: %2")
                     .arg(shown, QString::fromLocal8Bit(error.what())));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

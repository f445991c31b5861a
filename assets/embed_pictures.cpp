// Build tool: turns PNG files into a C++ source of ready pixels, so the program shows its
// window icon and preview placeholder at start without decoding anything.
//
//   embed_pictures OUTPUT.cpp NAME=FILE.png [NAME=FILE.png ...]
//
// Each picture is kept as 32-bit ARGB words (the pixel layout Qt decodes these files to), row
// after row, and EmbeddedPicture(NAME) gives it back.

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

// Takes the pictures in argument order. Each pixel array is written at once, while its table entry
// waits in `entries`, as the table refers to the arrays and must follow them. Returns 2 for wrong
// arguments, 1 when a file cannot be read or written.
int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: embed_pictures OUTPUT.cpp NAME=FILE.png ...\n");
        return 2;
    }
    // Writes to a temporary file until commit, so any earlier return leaves a previous output
    // untouched.
    QSaveFile output(QString::fromLocal8Bit(argv[1]));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "embed_pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&output);
    out << "// Made by embed_pictures at build time from the program's PNG files; not to be "
           "edited.\n\n#include \"assets/pictures.h\"\n\nnamespace {\n\n";
    QStringList entries;
    for (int i = 2; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const qsizetype equals = argument.indexOf(u'=');
        // Covers both a missing '=' (-1) and an empty name (0). Only the first '=' splits:
        // "a=b=c.png" gives the name "a" and the file "b=c.png".
        if (equals <= 0) {
            std::fprintf(stderr, "embed_pictures: expected NAME=FILE, got %s\n", argv[i]);
            return 2;
        }
        const QString name = argument.left(equals);
        const QString file = argument.mid(equals + 1);
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage decoded = reader.read();
        if (decoded.isNull()) {
            std::fprintf(stderr, "embed_pictures: cannot read %s: %s\n", qPrintable(file),
                         qPrintable(reader.errorString()));
            return 1;
        }
        // Whatever depth the PNG decoded to, each pixel is one 32-bit word from here on, which the
        // cast of the scan line below relies on.
        const QImage image = decoded.convertToFormat(QImage::Format_ARGB32);
        // Numbered from the argument's place: argv[2] becomes kPixels0, and the table entry below
        // uses the same number.
        out << "// " << file << "\nconst quint32 kPixels" << (i - 2) << "[] = {";
        int column = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // `column` runs on across rows, so lines break after every 8 words whatever the
                // width: a 16 by 16 picture gives 256 words on 32 lines. Padding keeps leading
                // zeros, so ff is written as 0x000000ff.
                out << (column++ % 8 == 0 ? "\n    " : " ") << "0x"
                    << QString::number(row[x], 16).rightJustified(8, u'0') << ',';
            }
        }
        out << "\n};\n\n";
        entries.append(QStringLiteral("    {u\"%1\", %2, %3, kPixels%4},\n")
                           .arg(name)
                           .arg(image.width())
                           .arg(image.height())
                           .arg(i - 2));
    }
    out << "} // namespace\n\nconst EmbeddedPictureData kEmbeddedPictures[] = {\n"
        << entries.join(QString()) << "};\nconst int kEmbeddedPictureCount = " << entries.size()
        << ";\n";
    // The stream buffers its text, which must reach the file before commit puts it in place. After
    // a stream error commit is not called.
    out.flush();
    if (out.status() != QTextStream::Ok || !output.commit()) {
        std::fprintf(stderr, "embed_pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

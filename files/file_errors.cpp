/*
 * Turns a system error number or a fixed reason into Polish text and throws it as PixtomaError.
 * Code that opens or saves a file picks the reason first, then ThrowFileError sets it behind the
 * verb and path.
 */
#include "files/file_errors.h"

#include "files/error.h"

#include <cerrno>

QString SystemErrorText(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("Brak miejsca na dysku");
#ifdef EDQUOT
    // Guarded, like ELOOP and ETXTBSY below, because some platforms lack the constant.
    case EDQUOT:
        return QStringLiteral("Przekroczony przydział miejsca na dysku");
#endif
    case EFBIG:
        return QStringLiteral("Plik jest zbyt duży");
    case EACCES:
    case EPERM:
        return QStringLiteral("Brak uprawnień");
    case EROFS:
        return QStringLiteral("System plików jest tylko do odczytu");
    case ENOENT:
        return QStringLiteral("Nie ma takiego pliku ani folderu");
    case ENOTDIR:
        return QStringLiteral("Część ścieżki nie jest folderem");
    case EISDIR:
        return QStringLiteral("To jest folder");
    case EIO:
        return QStringLiteral("Błąd wejścia/wyjścia");
    case ENAMETOOLONG:
        return QStringLiteral("Nazwa jest zbyt długa");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Otwartych jest zbyt wiele plików");
    case ENOMEM:
        return QStringLiteral("Brak pamięci");
#ifdef ELOOP
    case ELOOP:
        return QStringLiteral("Zbyt wiele dowiązań symbolicznych");
#endif
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return QStringLiteral("Plik jest zajęty");
    case EEXIST:
        return QStringLiteral("Plik już istnieje");
    case EINVAL:
        return QStringLiteral("Nieprawidłowa operacja na tym pliku");
    // EBADF, which the Unix SafeSave reports for a Write after Commit, lands here: where it is 9,
    // the text ends in "nr 9".
    default:
        return QStringLiteral("Błąd systemu nr %1").arg(error);
    }
}

QString NotRegularFileText() {
    return QStringLiteral("To nie jest zwykły plik");
}

void ThrowFileError(const QString& verb, const QString& path, const QString& reason) {
    // One arg call fills all three places, so a path holding "%3" stays literal; chained calls
    // would put the reason there.
    throw PixtomaError(QStringLiteral("Nie można %1 pliku \"%2\": %3").arg(verb, path, reason));
}

// The Windows-1252 text files (platform/text/textfile): the input is a file's bytes. Decoding and
// encoding again gives the same bytes, Qt's codec and the FTP program's agree, and lines written
// read back as they were.
#include <QFile>

#include "fuzz_support.h"
#include "platform/text/textfile.h"
#include "request.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString texte = platform::Decode_windows(octets);
    fuzz::Verifie(platform::Encode_windows(texte) == octets, "aller-retour Windows-1252",
                  QString::fromLatin1(octets.toHex()));
    fuzz::Verifie(texte.toStdString() == ftp_transfert::Windows_vers_utf8(octets.toStdString()), "les deux décodeurs",
                  QString::fromLatin1(octets.toHex()));
    // Any UTF-16 text (the input read as such) encodes without failing.
    platform::Encode_windows(QString::fromUtf16(reinterpret_cast<const char16_t*>(data), qsizetype(size / 2)));

    const QString chemin = fuzz::Dossier_travail() + QStringLiteral("fichier.txt");
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    if (platform::Ecrit_fichier_windows(chemin, lignes)) {
        const auto relues = platform::Lit_lignes_windows(chemin);
        fuzz::Verifie(relues.has_value(), "fichier relu");
        fuzz::Verifie(*relues == lignes, "lignes relues");
    }
    if (platform::Ajoute_lignes_windows(chemin, lignes))
        fuzz::Verifie(platform::Lit_lignes_windows(chemin).has_value(), "fichier relu après l'ajout");
    if (platform::Ecrit_fichier_windows_prive(chemin, lignes))
        fuzz::Verifie(platform::Lit_lignes_windows(chemin) == lignes, "fichier privé relu");
    return 0;
}

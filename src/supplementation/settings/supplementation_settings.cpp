/*
 * Checks and normalises what the settings window gathered, without touching any widget.
 * Verifie_calculs_suppl works in place on the Saisie_calculs_suppl it is given and stops at the
 * first refusal, so fields handled before that point come back changed and later ones as typed.
 * Besides its answer it has an effect on disk: a test file written and deleted when calcul_kelpo
 * is set.
 */
#include "supplementation/settings/supplementation_settings.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "foundation/services/text_helpers.h"
#include "platform/text/textfile.h"

namespace supplementation {

// A list keeps its commas: "sac, vrac" gives "SAC,VRAC".
QString Code_normalise(const QString& texte) { return foundation::Supprime_espaces(texte.toUpper()); }

// toInt gives 0 for an empty or non-numeric text, so these are raised to 10 like "5"; "25" stays
// 25.
int Pourcentage_incorporation_stocke(const QString& texte) { return std::max(10, texte.trimmed().toInt()); }

QString Libelle_longueur(bool aucune_regle) {
    return aucune_regle ? QStringLiteral("Longueur code :") : QStringLiteral("Longueur suffixe :");
}

std::optional<QString> Verifie_calculs_suppl(Saisie_calculs_suppl& s) {
    // Only mode 2 refuses a low value ("9" or an empty box); in the other modes
    // Pourcentage_incorporation_stocke raises it silently.
    if (s.mode_calcul == 2 && s.pourcentage_incorporation.trimmed().toInt() < 10)
        return QStringLiteral("Le pourcentage minimal d'incorporation est de 10% !");
    if (s.calcul_kelpo) {
        QString chemin = s.chemin_tavlin.trimmed();
        if (chemin.isEmpty())
            return QStringLiteral("Le chemin TAVLIN est obligatoire dans le paramétrage supplémentation !");
        // Drops one final separator before the folder test; a lone "/" is kept, since removing it
        // would leave an empty path.
        if (chemin.size() > 1 && (chemin.endsWith(QLatin1Char('/')) || chemin.endsWith(QLatin1Char('\\'))))
            chemin.chop(1);
        if (!QFileInfo(chemin).isDir()) return QStringLiteral("Le chemin TAVLIN est introuvable !");
        chemin = platform::Avec_separateur_final(chemin);
        // The request folder, however the share spells it ("in" for the platform itself); the
        // test file goes once written: the platform reads every file of that folder.
        const QString temoin =
            platform::Avec_separateur_final(platform::Chemin_sans_casse(chemin, QStringLiteral("IN"))) +
            QStringLiteral("TOTO.TXT");
        const bool ecrit = platform::Ecrit_fichier_windows(temoin, {QStringLiteral("Test")});
        if (!ecrit)
            return QStringLiteral("Le dossier TAVLIN n'est pas accessible en écriture, impossible de l'accepter !");
        if (!platform::Efface_fichier(temoin))
            return QStringLiteral("Le fichier de test ") + temoin +
                   QStringLiteral(
                       " n'a pas pu être supprimé du dossier TAVLIN (la plateforme le lirait), impossible "
                       "de l'accepter !");
        // Assigned only after the write and the deletion both succeeded; on any refusal the path
        // stays as typed.
        s.chemin_tavlin = chemin;
    }
    // Done before the emptiness checks, so a box holding only blanks counts as empty, and done
    // even when correspondance is off.
    for (QString* t : {&s.dsn, &s.base, &s.uid, &s.pwd, &s.code_site_orig, &s.code_site_dest}) *t = Code_normalise(*t);
    if (s.correspondance) {
        const std::pair<const QString*, const char*> obligatoires[] = {
            {&s.dsn, "Le DSN de la gescom est obligatoire !"},
            {&s.base, "La base de la gescom est obligatoire !"},
            {&s.uid, "L'UID de la gescom est obligatoire !"},
            {&s.pwd, "Le PWD de la gescom est obligatoire !"},
            {&s.code_site_orig, "Le code origine est obligatoire !"},
            {&s.code_site_dest, "Le code destination est obligatoire !"}};
        for (const auto& [valeur, message] : obligatoires)
            if (valeur->isEmpty()) return QString::fromUtf8(message);
    }
    s.conditionnement = Code_normalise(s.conditionnement);
    if (s.sur_conditionnement && s.conditionnement.isEmpty())
        return QStringLiteral("Le champ conditionnement doit être rempli !");
    s.serv = Code_normalise(s.serv);
    if (s.sur_serv) {
        if (s.serv.isEmpty()) return QStringLiteral("Le champ serv doit être rempli !");
        // Zero covers an empty box, "000" and a text that is no number.
        if (s.code_usine_suppl.trimmed().toInt() == 0)
            return QStringLiteral("Le code usine pour la correspodance des supplémentations doit être rempli !");
    }
    return std::nullopt;
}

}  // namespace supplementation

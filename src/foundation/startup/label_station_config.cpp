/*
 * Moves the label station's settings between their INI file and configuration_etiquette. Reading
 * loads the file once, fills the fields in place, gathers the missing defaults in memory and saves
 * them together; a number out of range lets the reading go on but makes it fail at the end.
 * Writing loads the file afresh, replaces a chosen set of keys and saves, then puts the label
 * tolerance held in configuration_site into the site's own file. repertoire_ini must be set before
 * either, since both paths are built from it.
 */
#include "foundation/startup/label_station_config.h"

#include <QFileInfo>
#include <cmath>

#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "foundation/startup/site_config_io.h"
#include "platform/text/ini_profile.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace foundation {
namespace {

QString Message(const QString& etat) {
    return QStringLiteral("Le fichier '") + Chemin_fichier_etiquette_ini() + QStringLiteral(" est ") + etat +
           QStringLiteral(" !\nVérifiez avant de relancer.");
}

// Exactly "OUI", as the label station compares it.
bool Oui_exact(const QString& v) { return v == QLatin1String("OUI"); }
QString Oui_non(bool b) { return b ? QStringLiteral("OUI") : QStringLiteral("NON"); }

// Reads keys from a loaded profile and remembers whether a default was put into it. It holds only
// a reference, so the profile must outlive it.
class Lecteur {
public:
    explicit Lecteur(platform::Fichier_profil& f) : f_(f) {}
    QString Lit(const char* section, const QString& cle, const QString& defaut = QString()) const {
        return f_.Lit(QLatin1String(section), cle, defaut);
    }
    // A missing or empty key takes its default, which is written back.
    QString Ecrit_defaut(const char* section, const QString& cle, const QString& defaut) {
        const QString v = Lit(section, cle);
        if (!v.isEmpty()) return v;
        // This changes the loaded profile; the caller saves it once at the end if modifie is set.
        // An empty default counts as a change too, so an empty Adresse_DUMP_secondaire leads to a
        // save at each reading.
        f_.Ecrit(QLatin1String(section), cle, defaut);
        modifie = true;
        return defaut;
    }
    // A missing or empty key gives the default, which is not written back. Otherwise the value is
    // rounded half to even: "2.5" gives 2 and "3.5" gives 4. A value beyond 16 bits, such as
    // "40000", returns false and leaves the field as it was.
    bool Entier(const char* section, const QString& cle, qint16 defaut, qint16& champ) const {
        const QString v = Lit(section, cle);
        if (v.isEmpty()) {
            champ = defaut;
            return true;
        }
        const auto n = Valeur_entier_16(v);
        if (!n) return false;
        champ = *n;
        return true;
    }
    bool modifie = false;

private:
    platform::Fichier_profil& f_;
};

}  // namespace

QString Chemin_fichier_etiquette_ini() {
    return platform::Chemin_sans_casse(repertoire_ini, QStringLiteral("VEVAVUVU.INI"));
}

bool Lecture_etiquett_ini() {
    // The global itself is filled, not a copy: a missing file leaves it untouched, but a reading
    // that ends as "corrompu" has already replaced most fields.
    auto& e = configuration_etiquette;
    platform::Fichier_profil f(Chemin_fichier_etiquette_ini());
    if (!QFileInfo(f.Chemin()).isFile() || !f.Charge()) {
        platform::MsgBox(Message(QStringLiteral("manquant")));
        return false;
    }
    Lecteur l(f);
    // Gathers the failures of the numeric keys, so that one bad number does not keep the later
    // keys from being read.
    bool bon = true;

    e.Nom_site = l.Lit("Site", QStringLiteral("Nom_site"));
    e.Identification = l.Ecrit_defaut("Site", QStringLiteral("Identification"), QStringLiteral("FERU-BRULVEN"));
    e.CODE_USINE_ORBEN = l.Ecrit_defaut("Site", QStringLiteral("CODE_USINE_ORBEN"), QString());
    e.Formulation = l.Ecrit_defaut("Site", QStringLiteral("Formulation"), QStringLiteral("TEXTE"));

    e.Adresse_DUMP = l.Ecrit_defaut("Etiquette", QStringLiteral("Adresse_DUMP"), repertoire_ini);
    e.Adresse_DUMP_secondaire = l.Ecrit_defaut("Etiquette", QStringLiteral("Adresse_DUMP_secondaire"), QString());
    e.Adresse_DUMP_tertiaire = l.Ecrit_defaut("Etiquette", QStringLiteral("Adresse_DUMP_tertiaire"), QString());
    e.TRI_ETIQUETTE_NOM = Oui_exact(l.Lit("Etiquette", QStringLiteral("TRI_ETIQUETTE_NOM")));
    e.SUPPRESSION_ETIQUETTES = Oui_exact(l.Lit("Etiquette", QStringLiteral("SUPPRESSION_ETIQUETTES")));

    // Rounded before the range test, which must precede the cast because converting a double
    // beyond 32 bits is undefined. "2147483647.4" becomes 2147483647 and is accepted; "2147483648"
    // is refused and the field keeps its former value.
    const double message = std::nearbyint(Valeur_numerique(l.Lit("Message", QStringLiteral("No_dernier_message"))));
    if (message < -2147483648.0 || message > 2147483647.0)
        bon = false;
    else
        e.No_dernier_message = static_cast<qint32>(message);

    // Stands in for absent connection keys in memory only: these reads do not mark the profile as
    // changed.
    const QString inconnu = QStringLiteral("inconnu");
    e.DSN_principal = l.Lit("SERVEUR", QStringLiteral("DSN_principal"), inconnu);
    e.Nom_base_principale = l.Lit("SERVEUR", QStringLiteral("Nom_base_principale"), inconnu);
    e.UID = l.Lit("SERVEUR", QStringLiteral("UID"), inconnu);
    e.PWD = l.Lit("SERVEUR", QStringLiteral("PWD"), inconnu);
    e.DSN_feru = l.Lit("SERVEUR", QStringLiteral("DSN_feru"), inconnu);
    e.Nom_base_feru = l.Lit("SERVEUR", QStringLiteral("Nom_base_feru"), inconnu);
    e.UID_FERU = l.Lit("SERVEUR", QStringLiteral("UID_FERU"), inconnu);
    e.PWD_FERU = l.Lit("SERVEUR", QStringLiteral("PWD_FERU"), inconnu);

    const QString confirmation =
        l.Ecrit_defaut("SITE", QStringLiteral("CONFIRMATION_IMPRIMANTE"), QStringLiteral("NON"));
    // Only the exact capitals count: "oui" reads as false here, while the journal line below shows
    // the text as found.
    e.CONFIRMATION_IMPRIMANTE = Oui_exact(confirmation);
    Ecrit_journal(QStringLiteral("Confirmation de l'imprimante à chaque impression : ") + confirmation +
                  QStringLiteral(" ..."));

    e.IMPRIMANTE_GENERIQUE = l.Lit("IMPRIMANTE", QStringLiteral("IMPRIMANTE_GENERIQUE"));
    // Lecture_fichier_ini looks at this name to choose the default label tolerance (-3 or 1), so
    // this reading must come before it for the name to count.
    e.IMPRIMANTE_JET_ENCRE = l.Lit("IMPRIMANTE", QStringLiteral("IMPRIMANTE_JET_ENCRE"));
    // The call stands left of "&& bon" on purpose: the other way round, an earlier failure would
    // skip the call and leave the field unread.
    bon = l.Entier("IMPRIMANTE", QStringLiteral("MARGE_GAUCHE_JET_ENCRE"), 0, e.MARGE_GAUCHE_JET_ENCRE) && bon;
    bon = l.Entier("IMPRIMANTE", QStringLiteral("MARGE_HAUTE_JET_ENCRE"), 0, e.MARGE_HAUTE_JET_ENCRE) && bon;
    bon = l.Entier("IMPRIMANTE", QStringLiteral("HAUTEUR_JET_ENCRE"), 150, e.HAUTEUR_JET_ENCRE) && bon;
    bon = l.Entier("IMPRIMANTE", QStringLiteral("RESOLUTION_JET_ENCRE"), 600, e.RESOLUTION_JET_ENCRE) && bon;
    bon = l.Entier("IMPRIMANTE", QStringLiteral("LARGEUR_JET_ENCRE"), 80, e.LARGEUR_JET_ENCRE) && bon;
    e.UTILISATION_WORD = Oui_exact(l.Lit("IMPRIMANTE", QStringLiteral("UTILISATION_WORD")));

    e.chemin_exe = l.Lit("Chemins", QStringLiteral("chemin_exe"));
    e.Chemin_fichiers = l.Lit("Chemins", QStringLiteral("Chemin_fichiers"));
    e.Chemin_elabel = l.Lit("Chemins", QStringLiteral("Chemin_elabel"));
    // Emptied first because the loop appends: a second reading would otherwise list the countries
    // twice.
    e.pays.clear();
    for (int i = 1;; ++i) {
        const QString pays = l.Lit("Chemins", QStringLiteral("Pays") + QString::number(i));
        // The numbering must have no gap: with Pays1 and Pays3 but no Pays2, only the first
        // country is kept.
        if (pays.isEmpty()) break;
        e.pays.append({pays, l.Lit("Chemins", QStringLiteral("Chemin_pays") + QString::number(i))});
    }
    for (int i = 0; i < 9; ++i) {
        // The keys count from 1 and the array from 0: Police1 goes to polices[0], Police9 to
        // polices[8].
        const QString n = QString::number(i + 1);
        e.polices[i] = {l.Lit("Polices", QStringLiteral("Police") + n), l.Lit("Polices", QStringLiteral("Taille") + n),
                        l.Lit("Polices", QStringLiteral("Gras") + n)};
    }

    // The missing keys written back with their defaults; they are read as such anyway.
    if (l.modifie && !f.Enregistre())
        Ecrit_journal(QStringLiteral("Valeurs par défaut non écrites dans ") + f.Chemin());
    // Tested after the save, so the defaults reach the disk even when a number is refused.
    if (!bon) {
        platform::MsgBox(Message(QStringLiteral("corrompu")));
        return false;
    }
    return true;
}

bool Ecrit_etiquett_ini() {
    const auto& e = configuration_etiquette;
    platform::Fichier_profil f(Chemin_fichier_etiquette_ini());
    // Loaded before anything is changed, so that keys not set below, such as Identification or the
    // fonts, stay as the file holds them.
    if (!QFileInfo(f.Chemin()).isFile() || !f.Charge()) {
        platform::MsgBox(Message(QStringLiteral("manquant")));
        return false;
    }
    // Changes the loaded profile only; nothing reaches the disk before Enregistre.
    const auto ecrit = [&f](const char* section, const QString& cle, const QString& valeur) {
        f.Ecrit(QLatin1String(section), cle, valeur);
    };
    ecrit("Site", QStringLiteral("Formulation"), e.Formulation);
    ecrit("Site", QStringLiteral("CODE_USINE_ORBEN"), e.CODE_USINE_ORBEN);
    // Oui_non gives the exact capitals that Oui_exact expects, so a switch survives being written
    // and read again.
    ecrit("SITE", QStringLiteral("CONFIRMATION_IMPRIMANTE"), Oui_non(e.CONFIRMATION_IMPRIMANTE));
    ecrit("IMPRIMANTE", QStringLiteral("IMPRIMANTE_GENERIQUE"), e.IMPRIMANTE_GENERIQUE);
    ecrit("IMPRIMANTE", QStringLiteral("IMPRIMANTE_JET_ENCRE"), e.IMPRIMANTE_JET_ENCRE);
    ecrit("IMPRIMANTE", QStringLiteral("MARGE_GAUCHE_JET_ENCRE"), QString::number(e.MARGE_GAUCHE_JET_ENCRE));
    ecrit("IMPRIMANTE", QStringLiteral("MARGE_HAUTE_JET_ENCRE"), QString::number(e.MARGE_HAUTE_JET_ENCRE));
    ecrit("IMPRIMANTE", QStringLiteral("HAUTEUR_JET_ENCRE"), QString::number(e.HAUTEUR_JET_ENCRE));
    ecrit("IMPRIMANTE", QStringLiteral("RESOLUTION_JET_ENCRE"), QString::number(e.RESOLUTION_JET_ENCRE));
    ecrit("IMPRIMANTE", QStringLiteral("LARGEUR_JET_ENCRE"), QString::number(e.LARGEUR_JET_ENCRE));
    ecrit("IMPRIMANTE", QStringLiteral("UTILISATION_WORD"), Oui_non(e.UTILISATION_WORD));
    ecrit("Etiquette", QStringLiteral("Adresse_DUMP"), e.Adresse_DUMP);
    ecrit("Etiquette", QStringLiteral("Adresse_DUMP_secondaire"), e.Adresse_DUMP_secondaire);
    ecrit("Etiquette", QStringLiteral("TRI_ETIQUETTE_NOM"), Oui_non(e.TRI_ETIQUETTE_NOM));
    ecrit("Etiquette", QStringLiteral("SUPPRESSION_ETIQUETTES"), Oui_non(e.SUPPRESSION_ETIQUETTES));
    ecrit("SERVEUR", QStringLiteral("DSN_principal"), e.DSN_principal);
    ecrit("SERVEUR", QStringLiteral("Nom_base_principale"), e.Nom_base_principale);
    ecrit("SERVEUR", QStringLiteral("UID"), e.UID);
    ecrit("SERVEUR", QStringLiteral("PWD"), e.PWD);
    ecrit("SERVEUR", QStringLiteral("DSN_feru"), e.DSN_feru);
    ecrit("SERVEUR", QStringLiteral("Nom_base_feru"), e.Nom_base_feru);
    ecrit("SERVEUR", QStringLiteral("UID_feru"), e.UID_FERU);
    ecrit("SERVEUR", QStringLiteral("PWD_feru"), e.PWD_FERU);
    // pays[0] goes to Pays1 and so on without a gap, as the reader's loop requires.
    for (int i = 0; i < e.pays.size(); ++i) {
        const QString n = QString::number(i + 1);
        ecrit("Chemins", QStringLiteral("Pays") + n, e.pays[i].Pays);
        ecrit("Chemins", QStringLiteral("Chemin_pays") + n, e.pays[i].Chemin_pays);
    }
    if (!f.Enregistre()) {
        platform::MsgBox(Message(QStringLiteral("manquant")));
        return false;
    }
    // The tolerance lives in the site's file and is written last: if this fails, the function
    // returns false although the label station's file is already saved.
    if (!platform::Ecrit_chaine_profil(Chemin_fichier_ini(), QStringLiteral("SITE"),
                                       QStringLiteral("TOLERANCE_ETIQUETTE"),
                                       QString::number(configuration_site.TOLERANCE_ETIQUETTE))) {
        platform::MsgBox(QStringLiteral("La tolérance des étiquettes n'a pas pu être écrite dans ") +
                             Chemin_fichier_ini() + QStringLiteral(" !"),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    return true;
}

}  // namespace foundation

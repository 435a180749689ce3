#include "production/text_files/production_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <map>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/versions.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/file_helpers.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace production {

using factories::usine;

namespace {

// Characters `debut` (from 1) to `fin` of a line, as the factories' layouts number them; what the
// line does not reach reads empty.
QString Colonnes(const QString& ligne, int debut, int fin) { return ligne.mid(debut - 1, fin - debut + 1); }

// A number of a file; nothing when the field is blank (a line cut short) or beyond what a quantity
// or a version can be.
std::optional<double> Nombre(const QString& texte) {
    if (texte.trimmed().isEmpty()) return std::nullopt;
    QString t = texte;
    const double v = platform::Val(foundation::Remplace_virgule(t));
    if (!std::isfinite(v) || std::fabs(v) > 1e12) return std::nullopt;
    return v;
}
std::optional<int32_t> Entier(const QString& texte) {
    const auto v = Nombre(texte);
    if (!v || std::fabs(*v) >= 2147483647.0) return std::nullopt;
    return int32_t(std::floor(*v));
}
bool Chiffres(const QString& t) {
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// "Fichier FABR01.DAT, ligne 3 illisible : ..." with the line cut to what a list can show.
QString Probleme(const QString& nom_fichier, int numero, const QString& ligne) {
    QString extrait = ligne.left(60);
    for (QChar& c : extrait)
        if (c.unicode() < 32) c = QLatin1Char(' ');
    return QStringLiteral("Fichier ") + nom_fichier + QStringLiteral(", ligne ") + QString::number(numero) +
           QStringLiteral(" illisible : ") + extrait;
}

double Tonnes_finies(double tonnes) { return std::isfinite(tonnes) ? tonnes : 0; }

}  // namespace

Champs_frmm Decoupe_ligne_frmm(const QString& ligne, bool code_usine) {
    const Colonnes_frmm d = Disposition_frmm(code_usine);
    return {Colonnes(ligne, 2, 7),
            Colonnes(ligne, d.code(), d.version() - 1),
            Colonnes(ligne, d.version(), d.code_bis() - 1),
            Colonnes(ligne, d.code_bis(), d.quantite() - 1),
            Colonnes(ligne, d.quantite(), d.quantite_bis() - 1),
            Colonnes(ligne, d.quantite_bis(), d.longueur())};
}

QString Ligne_frmm(const QDate& jour, const QString& code, int32_t version, qint64 centiemes, bool code_usine) {
    const Colonnes_frmm d = Disposition_frmm(code_usine);
    const QString code_cadre = foundation::Cadre_droite(code.trimmed(), int16_t(d.largeur_code), QStringLiteral("0"));
    const QString quantite = foundation::Cadre_droite(centiemes, Colonnes_frmm::largeur_quantite);
    return QStringLiteral("1") + jour.toString(QStringLiteral("yyMMdd")) + code_cadre +
           foundation::Cadre_droite(version, 3, QStringLiteral("0")) + code_cadre + quantite + quantite;
}

Lecture_fichier Lit_frmm(const QStringList& lignes, bool code_usine, bool en_tonnes, const QString& nom_fichier) {
    Lecture_fichier l;
    std::optional<Production_fichier> groupe;
    double centiemes = 0;
    const auto ferme = [&] {
        if (!groupe) return;
        groupe->tonnes = Tonnes_finies(centiemes / (en_tonnes ? 100 : 100000));
        if (groupe->tonnes != 0) l.productions.push_back(*groupe);
        groupe.reset();
    };
    for (qsizetype n = 0; n < lignes.size(); ++n) {
        const QString& ligne = lignes[n];
        if (ligne.trimmed().isEmpty()) continue;
        const Champs_frmm champs = Decoupe_ligne_frmm(ligne, code_usine);
        const QString& jour = champs.jour;
        QDate date;
        if (Chiffres(jour)) date = QDate(2000 + jour.left(2).toInt(), jour.mid(2, 2).toInt(), jour.mid(4, 2).toInt());
        QString code = champs.code;
        if (!code_usine) {
            qsizetype zeros = 0;
            while (zeros < code.size() && code.at(zeros) == QLatin1Char('0')) ++zeros;
            code = code.mid(zeros);
        }
        const auto version = Entier(champs.version);
        const auto quantite = Nombre(champs.quantite_bis);
        if (!date.isValid() || !version || !quantite) {
            l.problemes << Probleme(nom_fichier, int(n + 1), ligne);
            continue;
        }
        // A negative quantity is no production: it stands alone, to be held back, never netted
        // against the lines around it.
        if (*quantite < 0) {
            ferme();
            l.productions.push_back(
                {code, QString(), *version, date, Tonnes_finies(*quantite / (en_tonnes ? 100 : 100000))});
            continue;
        }
        if (!groupe || groupe->code != code || groupe->version != *version || groupe->date != date) {
            ferme();
            groupe = Production_fichier{code, QString(), *version, date, 0};
            centiemes = 0;
        }
        centiemes += *quantite;
    }
    ferme();
    return l;
}

Lecture_fichier Lit_lim(const QStringList& lignes, const QString& nom_fichier) {
    Lecture_fichier l;
    for (qsizetype n = 0; n < lignes.size(); ++n) {
        const QString& ligne = lignes[n];
        if (ligne.trimmed().isEmpty()) continue;
        const QStringList champs = ligne.split(QLatin1Char('|'));
        std::optional<int32_t> version;
        std::optional<double> kilos;
        QDate date;
        if (champs.size() >= 9) {
            version = Entier(champs[6]);
            kilos = Nombre(champs[8]);
            const QString jour = champs[7].trimmed();
            if (jour.size() >= 8 && Chiffres(jour.left(2)) && Chiffres(jour.mid(3, 2)) && Chiffres(jour.right(4)))
                date = QDate(jour.right(4).toInt(), jour.mid(3, 2).toInt(), jour.left(2).toInt());
        }
        if (!version || !kilos || !date.isValid()) {
            l.problemes << Probleme(nom_fichier, int(n + 1), ligne);
            continue;
        }
        QString code = champs[1].trimmed();
        const QString presentation = champs[2].trimmed();
        if (presentation == QLatin1String("F"))
            code += QStringLiteral("00");
        else if (presentation == QLatin1String("G") || presentation == QLatin1String("V"))
            code += QStringLiteral("10");
        else if (presentation == QLatin1String("M"))
            code += QStringLiteral("20");
        const double tonnes = Tonnes_finies(*kilos / 1000);
        if (tonnes == 0) continue;
        l.productions.push_back({code, champs[5].trimmed(), *version, date, tonnes});
    }
    return l;
}

std::optional<QDate> Date_fichier_wup(const QString& nom_fichier, const QDate& aujourdhui) {
    const QString jour = nom_fichier.mid(4, 2), mois = nom_fichier.mid(6, 2);
    if (!Chiffres(jour) || !Chiffres(mois) || jour.size() != 2 || mois.size() != 2) return std::nullopt;
    QDate date(aujourdhui.year(), mois.toInt(), jour.toInt());
    if (!date.isValid() || date > aujourdhui) date = QDate(aujourdhui.year() - 1, mois.toInt(), jour.toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

Lecture_fichier Lit_wup(const QStringList& lignes, const QDate& date, const QString& nom_fichier) {
    Lecture_fichier l;
    std::optional<Production_fichier> produit;
    const auto ferme = [&] {
        if (produit && produit->tonnes != 0) l.productions.push_back(*produit);
        produit.reset();
    };
    for (qsizetype n = 0; n < lignes.size(); ++n) {
        const QString& ligne = lignes[n];
        if (ligne.trimmed().isEmpty()) continue;
        if (ligne.startsWith(QLatin1Char('F'))) {
            ferme();
            const auto version = Entier(Colonnes(ligne, 10, 15));
            if (!version) {
                l.problemes << Probleme(nom_fichier, int(n + 1), ligne);
                continue;
            }
            produit = Production_fichier{Colonnes(ligne, 2, 9).trimmed(), QString(), *version, date, 0};
            continue;
        }
        const auto quantite = Nombre(Colonnes(ligne, 44, 93));
        // A detail before any product, or whose quantity cannot be read, belongs to nothing known.
        if (!produit || !quantite) {
            l.problemes << Probleme(nom_fichier, int(n + 1), ligne);
            continue;
        }
        produit->tonnes = Tonnes_finies(produit->tonnes + *quantite);
    }
    ferme();
    return l;
}

void Ajoute_production(std::vector<Ligne_tonnage>& lignes, const Ligne_tonnage& ligne, bool par_code) {
    // Two products unknown to the formulation system are not one: their code tells them apart.
    const bool inconnue = platform::Val(ligne.formule) == 0;
    for (Ligne_tonnage& l : lignes) {
        const bool meme = par_code ? l.code_usine == ligne.code_usine && l.version == ligne.version
                                   : l.formule == ligne.formule && l.version == ligne.version && l.date == ligne.date &&
                                         (!inconnue || l.code_usine == ligne.code_usine);
        if (meme) {
            l.tonnes += ligne.tonnes;
            return;
        }
    }
    lignes.push_back(ligne);
}

QString Nom_archive(const QString& dossier_archive, const QString& nom_fichier, bool frmm, const QDate& aujourdhui) {
    const qsizetype point = nom_fichier.lastIndexOf(QLatin1Char('.'));
    QString base = point < 0 ? nom_fichier : nom_fichier.left(point);
    if (frmm) base += aujourdhui.toString(QStringLiteral("ddMMyy"));
    QString chemin = dossier_archive + base + QStringLiteral(".old");
    for (int n = 1; QFileInfo::exists(chemin); ++n)
        chemin = dossier_archive + base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".old");
    return chemin;
}

namespace {

// Two folder values that name the same folder (links and "./" included).
bool Meme_dossier(const QString& a, const QString& b) {
    const auto chemin = [](const QString& d) {
        const QFileInfo f(d);
        const QString canonique = f.canonicalFilePath();
        return canonique.isEmpty() ? QDir::cleanPath(f.absoluteFilePath()) : canonique;
    };
    return chemin(a) == chemin(b);
}

}  // namespace

QByteArray Empreinte(const QByteArray& octets) {
    return QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex();
}

std::optional<qint64> Debut_a_lire(const QByteArray& octets, const std::optional<Fichier_lu>& memorise) {
    if (!memorise || memorise->taille < 0 || memorise->taille > octets.size()) return 0;
    if (Empreinte(octets.left(memorise->taille)) != memorise->empreinte) return 0;
    if (memorise->taille == octets.size()) return std::nullopt;
    return memorise->taille;
}

namespace {

const QString table_fichiers = QStringLiteral("FICHIERS_RECUP_USINE");
const QString du_fichier = QStringLiteral(" where CODE_USINE = ? and NOM_FICHIER = ?");

void Journalise(const platform::Erreur_base& e) {
    foundation::Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                              e.description);
}

QVariantList Cle_fichier(const QString& nom) { return {factories::CODE_USINE, foundation::Texte_lie(nom)}; }

// What the own database remembers of a file, and when it was taken.
struct Memoire_fichier {
    Fichier_lu fichier;
    QDateTime lecture;
};

std::optional<Memoire_fichier> Memoire(const QString& nom) {
    try {
        const auto taille = foundation::Valeur_base_usines(
            QStringLiteral("Select TAILLE from ") + table_fichiers + du_fichier, Cle_fichier(nom));
        if (!taille || taille->isNull()) return std::nullopt;
        Memoire_fichier m;
        m.fichier.nom = nom;
        m.fichier.taille = qint64(taille->toDouble());
        m.fichier.empreinte =
            foundation::Valeur_base_usines(QStringLiteral("Select EMPREINTE from ") + table_fichiers + du_fichier,
                                           Cle_fichier(nom))
                .value_or(QVariant())
                .toString()
                .trimmed()
                .toLatin1();
        m.lecture = foundation::Valeur_base_usines(
                        QStringLiteral("Select DATE_LECTURE from ") + table_fichiers + du_fichier, Cle_fichier(nom))
                        .value_or(QVariant())
                        .toDateTime();
        return m;
    } catch (const platform::Erreur_base& e) {
        Journalise(e);
        foundation::Ecrit_journal(
            QStringLiteral("Fichier ") + nom +
            QStringLiteral(" : ce qui en a déjà été intégré ne peut être lu, il est lu en entier"));
        return std::nullopt;
    }
}

// The file's lines (CR LF or LF), from bytes.
QStringList Lignes_de(const QByteArray& octets) {
    QStringList lignes = platform::Decode_windows(octets).split(QLatin1Char('\n'));
    if (!lignes.isEmpty() && lignes.back().isEmpty()) lignes.removeLast();
    for (QString& l : lignes)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lignes;
}

}  // namespace

std::optional<Fichier_lu> Fichier_memorise(const QString& nom) {
    const auto m = Memoire(nom);
    if (!m) return std::nullopt;
    return m->fichier;
}

bool Memorise_fichiers_lus(const std::vector<Fichier_lu>& fichiers) {
    bool tout = true;
    for (const Fichier_lu& f : fichiers) {
        try {
            const QVariantList valeurs{double(f.taille), QString::fromLatin1(f.empreinte),
                                       f.date.isValid() ? QVariant(f.date) : QVariant(QMetaType(QMetaType::QDateTime)),
                                       platform::Maintenant()};
            const auto present = foundation::Valeur_base_usines(
                QStringLiteral("Select count(*) from ") + table_fichiers + du_fichier, Cle_fichier(f.nom));
            if (present && present->toInt() > 0)
                foundation::Execute_base_usines(QStringLiteral("Update ") + table_fichiers +
                                                    QStringLiteral(" set TAILLE = ?, EMPREINTE = ?, DATE_FICHIER = ?, "
                                                                   "DATE_LECTURE = ?") +
                                                    du_fichier,
                                                valeurs + Cle_fichier(f.nom));
            else
                foundation::Execute_base_usines(QStringLiteral("Insert into ") + table_fichiers +
                                                    QStringLiteral(" (CODE_USINE,NOM_FICHIER,TAILLE,EMPREINTE,"
                                                                   "DATE_FICHIER,DATE_LECTURE) values (?,?,?,?,?,?)"),
                                                Cle_fichier(f.nom) + valeurs);
        } catch (const platform::Erreur_base& e) {
            Journalise(e);
            tout = false;
        }
    }
    return tout;
}

std::optional<Lecture_depot> Lit_fichiers_production(const Suivi& suivi, QStringList& problemes) {
    Lecture_depot lecture;
    std::vector<Ligne_tonnage>& lignes = lecture.lignes;
    const QString type = usine.FORMAT_RECUP_TEXTE_USINE.trimmed();
    const bool frmm = type == QLatin1String("FRMM"), lim = type == QLatin1String("LIM"),
               wup = type == QLatin1String("WUP");
    if (!frmm && !lim && !wup) return lecture;
    const QString depot = platform::Avec_separateur_final(usine.CHEMIN_RECUP_USINE);
    const QString travail = platform::Avec_separateur_final(foundation::REP_TEMP);
    const bool sur_place = Meme_dossier(depot, travail);
    if (usine.SUPPRESSION_FICHIERS_USINE && sur_place) {
        platform::MsgBox(
            QStringLiteral("ATTENTION : le chemin de récup ne doit pas être le même que le répertoire temporaire !"));
        return std::nullopt;
    }
    if (depot.isEmpty()) return lecture;
    const QDate aujourdhui = platform::Aujourdhui();
    const QStringList noms =
        QDir(depot).entryList({usine.NOM_FICHIER_RECUP_USINE.trimmed()}, QDir::Files, QDir::Name | QDir::IgnoreCase);

    // Each file in the work folder (and in the archive) before anything is read: a file is never
    // removed from the drop folder unless its copies are safe.
    QStringList a_lire;
    std::map<QString, QDateTime> dates;  // of the dropped files, as the factory left them
    for (const QString& nom : noms) {
        const QString depose = depot + nom, copie = travail + nom;
        dates[nom] = QFileInfo(depose).lastModified();
        if (!sur_place && !foundation::Copie_fichier(depose, copie, true)) {
            problemes << QStringLiteral("Le fichier ") + nom + QStringLiteral(" n'a pu être copié dans ") + travail +
                             QStringLiteral(" : il n'est pas lu et reste dans ") + depot;
            continue;
        }
        if (usine.SUPPRESSION_FICHIERS_USINE) {
            const QString dossier_archive = platform::Avec_separateur_final(usine.REPERTOIRE_ARCHIVE_USINE);
            const QString archive = Nom_archive(dossier_archive, nom, frmm, aujourdhui);
            const bool archive_faite = !dossier_archive.isEmpty() && foundation::Cree_repertoire(dossier_archive) &&
                                       foundation::Copie_fichier(depose, archive, false);
            if (!archive_faite || !QFile::remove(depose)) {
                if (!archive_faite)
                    problemes << QStringLiteral("Le fichier ") + nom + QStringLiteral(" n'a pu être archivé dans ") +
                                     dossier_archive + QStringLiteral(" : il n'est pas lu et reste dans ") + depot;
                else
                    problemes << QStringLiteral("Le fichier ") + nom + QStringLiteral(" a été archivé sous ") +
                                     archive + QStringLiteral(" mais n'a pu être retiré de ") + depot +
                                     QStringLiteral(" : il n'est pas lu");
                QFile::remove(copie);
                continue;
            }
        }
        a_lire << nom;
    }

    std::map<QString, QString> formules;  // by code, for this run
    const auto formule_de = [&](const QString& code, int32_t version) {
        const QString cle = code + QLatin1Char('\n') + (wup ? QString::number(version) : QString());
        auto it = formules.find(cle);
        if (it != formules.end()) return it->second;
        QString formule;
        if (wup) {
            formule = formula::Renvoie_formule_par_code_usine(code, false);
            if (platform::Val(formule) != 0 &&
                !formula::Verifie_version_dans_systeme(int32_t(platform::Val(formule)), version))
                formule = QStringLiteral("0");
        } else if (usine.SAISIE_CODE_USINE) {
            formule = formula::Renvoie_formule_par_code_usine(code, true);
        } else {
            formule = formula::Renvoie_formule_par_code_gestion(code);
        }
        return formules.emplace(cle, formule).first->second;
    };
    for (const QString& nom : a_lire) {
        const QString copie = travail + nom;
        const auto octets = platform::Lit_fichier_octets(copie);
        if (!octets) {
            problemes << QStringLiteral("Le fichier ") + nom + QStringLiteral(" ne peut être lu dans ") + travail;
            continue;
        }
        // A file left in its folder, or dropped again, was taken already: only what came since is
        // read, so that no production is posted twice.
        const auto memoire = Memoire(nom);
        const auto debut = Debut_a_lire(*octets, memoire ? std::optional(memoire->fichier) : std::nullopt);
        if (!debut) {
            foundation::Ecrit_journal(QStringLiteral("Fichier ") + nom + QStringLiteral(" déjà intégré le ") +
                                      memoire->lecture.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                                      QStringLiteral(" : il n'est pas relu"));
            QFile::remove(copie);
            continue;
        }
        if (*debut > 0)
            foundation::Ecrit_journal(QStringLiteral("Fichier ") + nom + QStringLiteral(" déjà intégré le ") +
                                      memoire->lecture.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                                      QStringLiteral(" jusqu'à son octet ") + QString::number(*debut) +
                                      QStringLiteral(" : seules les lignes ajoutées depuis sont lues"));
        const QStringList texte = Lignes_de(octets->mid(*debut));
        Lecture_fichier lu;
        if (frmm) {
            lu = Lit_frmm(texte, usine.SAISIE_CODE_USINE, usine.USINE_EN_TONNES, nom);
        } else if (lim) {
            lu = Lit_lim(texte, nom);
        } else if (const auto date = Date_fichier_wup(nom, aujourdhui)) {
            lu = Lit_wup(texte, *date, nom);
        } else {
            lu.problemes << QStringLiteral("Le fichier ") + nom +
                                QStringLiteral(" ne porte pas de date lisible dans son nom : il n'est pas lu");
        }
        QFile::remove(copie);
        problemes << lu.problemes;
        lecture.fichiers.push_back({nom, octets->size(), Empreinte(*octets), dates[nom]});
        for (const Production_fichier& p : lu.productions) {
            Ligne_tonnage l;
            l.code_usine = p.code;
            l.formule = lim ? p.formule : formule_de(p.code, p.version);
            l.version = p.version;
            l.date = p.date;
            l.tonnes = p.tonnes;
            if (l.tonnes < 0)
                lecture.negatives.push_back(l);
            else
                Ajoute_production(lignes, l, wup);
        }
        suivi.Etat(QStringLiteral("Récup ") + QString::number(lignes.size()));
    }
    return lecture;
}

bool Usine_frmm() {
    const QString format = usine.FORMAT_RECUP_USINE.trimmed();
    return format == QLatin1String("FRMM") ||
           (format == QLatin1String("TEXTE") && usine.FORMAT_RECUP_TEXTE_USINE.trimmed() == QLatin1String("FRMM"));
}

QString Nom_fichier_recuperation(const QString& masque, const QDate& aujourdhui) {
    QString prefixe, extension;
    bool etoile = false;
    foundation::Decoupe_masque_fichier(masque.trimmed(), prefixe, extension, etoile);
    if (!etoile) return masque.trimmed();
    QString nom = prefixe + aujourdhui.toString(QStringLiteral("ddMMyy"));
    if (!extension.isEmpty()) nom += QLatin1Char('.') + extension;
    return nom;
}

namespace {

// What an error line says of the production, as its texts stand in the grid; nothing when one of
// them cannot be read.
struct Valeurs_erreur {
    QString code;
    int version = 0;
    QDate jour;
    double tonnes = 0;
};
std::optional<Valeurs_erreur> Valeurs(const Ligne_erreur& l) {
    Valeurs_erreur v;
    v.code = l.code_usine.trimmed();
    if (v.code.isEmpty()) return std::nullopt;
    bool version_lue = false;
    v.version = l.version.trimmed().toInt(&version_lue);
    if (!version_lue || v.version < 0) return std::nullopt;
    const auto jour = foundation::Lit_date_texte(l.date);
    if (!jour || !jour->date().isValid()) return std::nullopt;
    v.jour = jour->date();
    const QString posees = l.tonnes.trimmed().isEmpty() ? l.quantite : l.tonnes;
    if (posees.trimmed().isEmpty()) return std::nullopt;
    QString t = posees.trimmed();
    v.tonnes = platform::Val(foundation::Remplace_virgule(t));
    if (!std::isfinite(v.tonnes) || std::fabs(v.tonnes) > 1e8) return std::nullopt;
    return v;
}

// A text a factory file carries as it is: each character survives Windows-1252.
bool Transportable(const QString& texte) {
    return platform::Decode_windows(platform::Octets_windows({texte})) == texte + QStringLiteral("\r\n");
}

}  // namespace

std::optional<QString> Ligne_frmm_erreur(const Ligne_erreur& l, bool code_usine, bool en_tonnes) {
    const Colonnes_frmm d = Disposition_frmm(code_usine);
    const auto v = Valeurs(l);
    if (!v || v->code.size() > d.largeur_code || v->version > 999) return std::nullopt;
    if (v->jour.year() < 2000 || v->jour.year() > 2099) return std::nullopt;
    const double centiemes = std::round(v->tonnes * (en_tonnes ? 100 : 100000));
    if (!std::isfinite(centiemes) || centiemes > 999999999 || centiemes < -99999999) return std::nullopt;
    QString ligne = Ligne_frmm(v->jour, v->code, v->version, qint64(centiemes), code_usine);
    // A factory code is read as it stands: padded with blanks, it reads back as the grid shows it.
    if (code_usine) {
        const QString cadre = v->code.leftJustified(d.largeur_code, QLatin1Char(' '));
        ligne.replace(d.code() - 1, d.largeur_code, cadre);
        ligne.replace(d.code_bis() - 1, d.largeur_code, cadre);
    }
    return ligne;
}

std::optional<QString> Ligne_lim_erreur(const Ligne_erreur& l) {
    const auto v = Valeurs(l);
    if (!v || v->jour.year() < 1000 || v->jour.year() > 9999) return std::nullopt;
    const QString formule = l.formule.trimmed();
    if (v->code.contains(QLatin1Char('|')) || formule.contains(QLatin1Char('|'))) return std::nullopt;
    const QString ligne = QStringLiteral("|") + v->code + QStringLiteral("||||") + formule + QLatin1Char('|') +
                          QString::number(v->version) + QLatin1Char('|') +
                          v->jour.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('|') +
                          QString::number(v->tonnes * 1000, 'f', 3);
    if (!Transportable(ligne)) return std::nullopt;
    return ligne;
}

std::optional<QStringList> Lignes_wup_erreur(const Ligne_erreur& l) {
    const auto v = Valeurs(l);
    if (!v || v->code.size() > 8 || v->version > 999999) return std::nullopt;
    const QStringList lignes{
        QStringLiteral("F") + v->code.leftJustified(8, QLatin1Char(' ')) +
            QString::number(v->version).rightJustified(6, QLatin1Char(' ')),
        QString(43, QLatin1Char(' ')) + QString::number(v->tonnes, 'f', 6).leftJustified(50, QLatin1Char(' '))};
    if (!Transportable(lignes[0])) return std::nullopt;
    return lignes;
}

QString Nom_fichier_wup(const QString& masque, const QDate& jour, const QDate& aujourdhui) {
    QString prefixe, extension;
    bool etoile = false;
    foundation::Decoupe_masque_fichier(masque.trimmed(), prefixe, extension, etoile);
    if (!etoile) return QString();
    // The day is read from the name's fifth to eighth characters.
    QString nom = prefixe.leftJustified(4, QLatin1Char('0')) + jour.toString(QStringLiteral("ddMMyy"));
    if (!extension.isEmpty()) nom += QLatin1Char('.') + extension;
    if (Date_fichier_wup(nom, aujourdhui) != jour) return QString();
    if (!QDir::match(masque.trimmed(), nom)) return QString();
    return nom;
}

QString Format_fichiers_usine() {
    if (Usine_frmm()) return QStringLiteral("FRMM");
    if (usine.FORMAT_RECUP_USINE.trimmed() != QLatin1String("TEXTE")) return QString();
    const QString texte = usine.FORMAT_RECUP_TEXTE_USINE.trimmed();
    if (texte == QLatin1String("LIM") || texte == QLatin1String("WUP")) return texte;
    return QString();
}

bool Rend_lignes_a_l_usine(const std::vector<Ligne_erreur>& erreurs, Depart_lignes depart) {
    const QString format = Format_fichiers_usine();
    if (format.isEmpty()) return true;
    const bool quittee = depart == Depart_lignes::Usine_quittee;
    const QDate aujourdhui = platform::Aujourdhui();
    // The lines by the file that takes them: the day's for FRMM and LIM, which carry each line's
    // day; one per production day for WUP, whose files carry their day in their name only.
    std::map<QString, QStringList> par_fichier;
    int numero = 0;
    for (const Ligne_erreur& e : erreurs) {
        ++numero;
        // A line added in the grid and left empty holds nothing of the factory's.
        if (e.code_usine.trimmed().isEmpty() && e.formule.trimmed().isEmpty() && e.tonnes.trimmed().isEmpty() &&
            e.quantite.trimmed().isEmpty())
            continue;
        QString nom;
        std::optional<QStringList> lignes;
        if (format == QLatin1String("WUP")) {
            const auto jour = foundation::Lit_date_texte(e.date);
            if (jour) nom = Nom_fichier_wup(usine.NOM_FICHIER_RECUP_USINE, jour->date(), aujourdhui);
            if (!nom.isEmpty()) lignes = Lignes_wup_erreur(e);
        } else {
            nom = Nom_fichier_recuperation(usine.NOM_FICHIER_RECUP_USINE, aujourdhui);
            const auto ligne = format == QLatin1String("LIM")
                                   ? Ligne_lim_erreur(e)
                                   : Ligne_frmm_erreur(e, usine.SAISIE_CODE_USINE, usine.USINE_EN_TONNES);
            if (ligne) lignes = QStringList{*ligne};
        }
        if (lignes && !nom.isEmpty()) {
            par_fichier[nom] << *lignes;
            continue;
        }
        if (platform::MsgBox(
                QStringLiteral("La ligne ") + QString::number(numero) + QStringLiteral(" (") + e.code_usine.trimmed() +
                    QStringLiteral(" du ") + e.date.trimmed() +
                    QStringLiteral(") ne peut être réécrite dans le fichier de récupération de l'usine "
                                   "et sera perdue, voulez-vous quand même ") +
                    (quittee ? QStringLiteral("quitter l'usine ?") : QStringLiteral("lancer la récupération ?")),
                platform::Boutons::OuiNon) != platform::Reponse::Oui)
            return false;
        foundation::Ecrit_journal(
            QStringLiteral("Ligne non intégrée abandonnée ") +
            (quittee ? QStringLiteral("en quittant l'usine : ") : QStringLiteral("en relançant la récupération : ")) +
            Cellules(e).join(QLatin1Char('|')));
    }
    if (par_fichier.empty()) return true;

    const QString dossier = platform::Avec_separateur_final(usine.CHEMIN_RECUP_USINE);
    // The files as they were before, to put back when a later one cannot be written: the grid keeps
    // every line then, and none of them may be in a file too, or they would be read twice.
    std::vector<std::pair<QString, std::optional<QByteArray>>> ecrits;
    const auto echec = [&](const QString& chemin, const QString& raison) {
        QStringList restes;
        for (auto it = ecrits.rbegin(); it != ecrits.rend(); ++it) {
            const bool remis =
                it->second ? platform::Remplace_fichier_octets(it->first, *it->second) : QFile::remove(it->first);
            if (!remis) restes << it->first;
        }
        QString texte = QStringLiteral("Les lignes non intégrées n'ont pu être réécrites dans ") + chemin +
                        QStringLiteral(" (") + raison +
                        (quittee ? QStringLiteral(") : l'usine reste ouverte")
                                 : QStringLiteral(") : la récupération n'est pas lancée")) +
                        QStringLiteral(", elles sont toujours dans la grille des erreurs.");
        if (!restes.isEmpty())
            texte += QStringLiteral(" ATTENTION : ") + restes.join(QStringLiteral(", ")) +
                     QStringLiteral(" en contient déjà une partie, à retirer de la grille ou du fichier.");
        platform::MsgBox(texte);
        return false;
    };
    for (const auto& [nom, lignes] : par_fichier) {
        const QString chemin = dossier + nom;
        if (dossier.isEmpty() || nom.isEmpty())
            return echec(chemin, QStringLiteral("chemin de récupération non renseigné"));
        // What the factory dropped there since stays, before the lines given back.
        QByteArray contenu;
        std::optional<QByteArray> avant;
        if (QFileInfo::exists(chemin)) {
            avant = platform::Lit_fichier_octets(chemin);
            if (!avant) return echec(chemin, QStringLiteral("le fichier ne peut être lu"));
            contenu = *avant;
            if (!contenu.isEmpty() && !contenu.endsWith('\n')) contenu += "\r\n";
        } else {
            // A new file under a name taken before: nothing of it was read.
            try {
                foundation::Execute_base_usines(QStringLiteral("Delete from ") + table_fichiers + du_fichier,
                                                Cle_fichier(nom));
            } catch (const platform::Erreur_base& e) {
                Journalise(e);
                return echec(chemin, QStringLiteral("la base locale ne peut noter qu'il est à relire"));
            }
        }
        contenu += platform::Octets_windows(lignes);
        if (!platform::Remplace_fichier_octets(chemin, contenu)) return echec(chemin, platform::Erreur_ecriture());
        ecrits.emplace_back(chemin, avant);
    }
    for (const auto& [nom, lignes] : par_fichier)
        foundation::Ecrit_journal(QString::number(lignes.size()) +
                                  QStringLiteral(" ligne(s) non intégrée(s) réécrite(s) dans ") + dossier + nom);
    return true;
}

}  // namespace production

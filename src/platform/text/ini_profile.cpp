#include "platform/text/ini_profile.h"

#include <QFile>
#include <optional>
#include <utility>

#include "platform/text/textfile.h"

namespace platform {
namespace {

// The name of a section header line ("[SITE]" gives "SITE"), or none for any other line. Views of
// the line: every read looks through the lines.
std::optional<QStringView> Nom_section(QStringView ligne) {
    const QStringView l = ligne.trimmed();
    if (!l.startsWith(u'[')) return std::nullopt;
    const qsizetype fin = l.indexOf(u']');
    return (fin < 0 ? l.sliced(1) : l.sliced(1, fin - 1)).trimmed();
}

// The key of a "key=value" line, or none (a comment, a line without "=").
std::optional<QStringView> Nom_cle(QStringView ligne) {
    if (ligne.trimmed().startsWith(u';')) return std::nullopt;
    const qsizetype egal = ligne.indexOf(u'=');
    if (egal < 0) return std::nullopt;
    return ligne.first(egal).trimmed();
}

QString Valeur(const QString& ligne) {
    QString v = ligne.mid(ligne.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2) {
        const QChar q = v.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q) v = v.mid(1, v.size() - 2);
    }
    return v;
}

QString Coupe(const QString& v) { return v.left(longueur_max_valeur_profil); }

bool Egal(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

Fichier_profil::Fichier_profil(QString chemin) : chemin_(std::move(chemin)) {}

bool Fichier_profil::Charge() {
    lignes_.clear();
    if (!QFile::exists(chemin_)) return true;
    const auto lignes = Lit_lignes_windows(chemin_);
    if (!lignes) return false;
    lignes_ = *lignes;
    return true;
}

bool Fichier_profil::Enregistre() const { return Ecrit_fichier_windows(chemin_, lignes_); }

Fichier_profil::Position Fichier_profil::Cherche(const QString& section, const QString& cle) const {
    Position p;
    int i = 0;
    for (; i < lignes_.size(); ++i) {
        const auto nom = Nom_section(lignes_[i]);
        if (nom && Egal(*nom, section)) break;
    }
    if (i == lignes_.size()) return p;
    p.section = i;
    p.fin_section = i + 1;
    for (int j = i + 1; j < lignes_.size(); ++j) {
        const QString& ligne = lignes_[j];
        if (Nom_section(ligne)) break;
        if (!QStringView(ligne).trimmed().isEmpty()) p.fin_section = j + 1;
        if (p.cle < 0) {
            const auto nom = Nom_cle(ligne);
            if (nom && Egal(*nom, cle)) p.cle = j;
        }
    }
    return p;
}

QString Fichier_profil::Lit(const QString& section, const QString& cle, const QString& defaut) const {
    const Position p = Cherche(section, cle);
    if (p.cle < 0) return Coupe(defaut);
    return Coupe(Valeur(lignes_[p.cle]));
}

bool Fichier_profil::Contient(const QString& section, const QString& cle) const {
    return Cherche(section, cle).cle >= 0;
}

namespace {

// A value as a key's line holds it: one line.
QString Sur_une_ligne(const QString& valeur) {
    QString v = valeur;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

}  // namespace

bool Fichier_profil::Ecrit(const QString& section, const QString& cle, const QString& valeur) {
    const QString v = Sur_une_ligne(valeur);
    const Position p = Cherche(section, cle);
    if (p.cle >= 0) {
        // The key keeps the spelling the file gives it.
        QString ligne = Nom_cle(lignes_[p.cle])->toString() + QLatin1Char('=') + v;
        if (ligne == lignes_[p.cle]) return false;
        lignes_[p.cle] = std::move(ligne);
    } else if (p.section >= 0) {
        lignes_.insert(p.fin_section, cle + QLatin1Char('=') + v);
    } else {
        lignes_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lignes_.append(cle + QLatin1Char('=') + v);
    }
    return true;
}

QString Lit_chaine_profil(const QString& chemin, const QString& section, const QString& cle, const QString& defaut) {
    Fichier_profil f(chemin);
    if (!f.Charge()) return Coupe(defaut);
    return f.Lit(section, cle, defaut);
}

bool Ecrit_chaine_profil(const QString& chemin, const QString& section, const QString& cle, const QString& valeur) {
    Fichier_profil f(chemin);
    if (!f.Charge()) return false;
    // A key that holds the value already: the file stays as it is, untouched (a start writes back
    // its empty keys every time).
    return !f.Ecrit(section, cle, valeur) || f.Enregistre();
}

}  // namespace platform

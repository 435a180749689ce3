#pragma once
// The stored labels of a site's formulas in a formulation stand-in, as the formulation system keeps
// them and its formulators correct them: each label the current label of its formula in one
// language, its code and name sections and a few lines of text; a correction rewrites its text and
// its update time (DT_UPD, on the server's clock, which may run apart from the workstation's). The
// transfer window's label lists are read from it, and its sends read the labels from it, as the
// program does.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/database/database.h"
#include "transfer/command/label_command.h"
#include "transfer/lists/list_queries.h"

namespace testetiquettes {

class Base_etiquettes {
public:
    // The stand-in at `chemin` (made when missing, with the formulation schema and the label-scale
    // table), opened as the formulation and label-origin connections of the open factory, whose
    // site it takes.
    Base_etiquettes(const QString& chemin, int site);
    const platform::Connexion_ptr& Base() const { return base; }
    int Site() const { return site; }

    // A new label (a new formula of the site, version 1 in production): its product code, its
    // language, its text, and whether it is a bag label (a label version named by its article code:
    // a code of digits). Its update is the server's now.
    void Cree(const QString& code, const QString& texte, bool sac = false,
              const QString& langue = QStringLiteral("FR"));
    // The label corrected: its text is now `texte`, updated on the server's now.
    void Corrige(const QString& code, const QString& texte, const QString& langue = QStringLiteral("FR"));
    // The label in another language `langue`, of text `texte`: the current label of its formula in
    // that language, updated on the server's now.
    void Traduit(const QString& code, const QString& langue, const QString& texte);
    // The label's formula goes into a new version, valid from the server's today and not produced yet,
    // and its label for that version (of text `texte`, updated on the server's now) is stored and
    // becomes the current one of its formula and language; the earlier stays, as history. Gives the
    // new version (its internal and displayed numbers alike).
    int Nouvelle_version(const QString& code, const QString& texte, const QString& langue = QStringLiteral("FR"));
    // The production date of the label's formula in `version`, as the base keeps it (empty: never
    // produced).
    QString Production(const QString& code, int version, const QString& langue = QStringLiteral("FR")) const;
    // The label's text and last update, as stored.
    QString Texte(const QString& code, const QString& langue = QStringLiteral("FR")) const;
    QDateTime Mise_a_jour(const QString& code, const QString& langue = QStringLiteral("FR")) const;
    // The server's clock runs `secondes` ahead of the workstation's (behind when negative).
    void Decale_horloge(qint64 secondes);

    // The transfer window's label lists, read now.
    transfer::Listes_etiquettes Listes() const;
    // The codes of a list's lines, each followed by "/" and its language.
    static QStringList Codes(const QStringList& lignes);
    // A command on the list "A envoyer" (onglet 0) or "Déjà envoyées" (1), read now, with the labels
    // `codes` ("code" or "code/langue") selected.
    transfer::Commande_etiquettes Commande(const QStringList& codes, int onglet = 0) const;

private:
    int Numero(const QString& code, const QString& langue) const;

    platform::Connexion_ptr base;
    int site = 0;
};

// The text of a label's line as its file of the work folder, or the file a destination received,
// carries it: found in its bytes (Windows-1252) to tell the texts apart.
QByteArray Texte_fichier(const QString& texte);

}  // namespace testetiquettes

#pragma once
// What the deliveries of the label formats share: the destination under way, and its steps (the
// labels read, the files written, uploaded, counted). Used by the format files of this folder only.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "label_delivery/formats/label_formats.h"
#include "label_delivery/sending/label_destination.h"
#include "labels/label_file/label_file.h"

namespace label_delivery {

// One destination of a sending, in one format.
struct Destination_format {
    Envoi_etiquettes& envoi;
    int i;
    QString format;
    QString canal;         // "TEXTE", "EMAIL" or "FTP"
    QString dossier;       // the destination folder, with its final separator
    QString adresse;       // the FTP address ("FTP" channel)
    Nom_destination nom;   // the file name rule
    QStringList fichiers;  // the sending's label files, in the order of their names

    bool Ftp() const;
    bool Courriel() const;
    // The end messages are shown on a folder destination, outside the fully automatic mode.
    bool Annonce_fin() const;
    // The places its files land in (its folder, and its FTP address on "FTP").
    QStringList Lieux() const;
    // Its FTP address on "FTP", else empty.
    QString Adresse_ftp() const;
};

// The destination i of the sending, for its format; on an "FTP" or "EMAIL" destination the old
// files of the name's extension are removed from its folder. Nothing (after a message) when the
// folder is missing.
std::optional<Destination_format> Prepare_destination(Envoi_etiquettes& envoi, int i);

// A label a format writes: its lines, the code and language it is counted under and its label file
// (`portee`), and the name its file had in the sending's folder without ".LLB" (for a label that
// waited for the FTP address, the name its file would have had).
struct Etiquette_lue {
    Etiquette_portee portee;
    QString base;
    labels::Lignes_simplifiees lignes;
};

// The label file's lines; none (the file removed, as it can give nothing) when it reads none.
bool Lit_etiquette(const Destination_format& d, const QString& nom, labels::Lignes_simplifiees& lignes);
// A label of the sending's folder, read; nothing (the file removed) when it reads no line.
std::optional<Etiquette_lue> Lit_etiquette_envoi(const Destination_format& d, const QString& nom);
// The labels that wait, since an earlier sending, in the file `nom` for the destination's FTP
// address and that `etiquettes` do not carry again: a file that gathers labels takes them with its
// own, so that one upload carries them all and nothing waiting is replaced. None off "FTP".
std::vector<Etiquette_lue> Etiquettes_a_joindre(const Destination_format& d, const QString& nom,
                                                const std::vector<Etiquette_lue>& etiquettes);
// Removes a label file of the sending's folder the format has handled; one that cannot be is said
// (label_destination.h).
void Consomme(const Destination_format& d, const QString& nom);

// Writes a file of the destination whole (Remplace_fichier_destination, by its channel); false after a
// message naming it and why. Its label stays in the sending's folder.
[[nodiscard]] bool Ecrit_fichier_destination(const Destination_format& d, const QString& chemin,
                                             const QByteArray& contenu);

// A destination file written for the labels it carries. On "FTP" it is uploaded (under `nom`, its
// own name when empty); when that fails (said in the box that ends the sending) it waits with its
// labels for the address's next send, among the failed files, and they are counted when it
// leaves. The label files of the sending's folder then leave it, unless the file could neither be
// uploaded nor wait: they stay, listed among the labels not kept (`gardees` set). True when the labels reached the
// destination (written into its folder, or uploaded).
bool Livre_fichier_ecrit(Destination_format& d, const QString& chemin, const std::vector<Etiquette_portee>& etiquettes,
                         bool* gardees = nullptr, const QString& nom = QString());

// A written (and, on "FTP", uploaded) file: an attachment, and its labels delivered.
struct Etiquette_ecrite {
    QString code;
    labels::Lignes_simplifiees lignes;
    QString ligne_affichee;
    // Where its text came from: a label that waited for the address carries its copy.
    Etiquette_portee portee = {};
};
void Livre(Destination_format& d, const Etiquette_ecrite& etiquette);

// The message of a format whose file names itself: "Fichiers créés et envoyés sous <folder> !" for
// two labels or more in a file whose base is not "*", else "Fichier <last file> créé !".
void Annonce_fichiers_crees(const Destination_format& d, int nb_etiquettes, const QString& dernier);

// The writers of each family.
Issue_format Envoi_etq(Envoi_etiquettes& envoi, int i);
Issue_format Envoi_lim(Envoi_etiquettes& envoi, int i);
Issue_format Envoi_all(Envoi_etiquettes& envoi, int i);
Issue_format Envoi_kelpo(Envoi_etiquettes& envoi, int i);
Issue_format Envoi_zeft(Envoi_etiquettes& envoi, int i);
Issue_format Envoi_document(Envoi_etiquettes& envoi, int i);
Issue_format Envoi_imprimante(Envoi_etiquettes& envoi, int i);

}  // namespace label_delivery

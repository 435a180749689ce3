#pragma once
// What a print action wrote through the built-in PDF printer ("Imprimer en PDF"), told to the user
// once the action is over: a printer that is a file gives no paper to look for.
//
//   const foundation::Suivi_pdf pdf;
//   ...print one or several documents...
//   pdf.Annonce();
#include <QString>
#include <QStringList>

namespace foundation {

// The message for the PDF files written (none: "").
QString Message_fichiers_pdf(const QStringList& fichiers);

class Suivi_pdf {
public:
    Suivi_pdf();
    // The PDF files written since the object was made.
    QStringList Nouveaux() const;
    // Says where they are (a box silenced in the automatic mode); nothing when there are none.
    void Annonce() const;

private:
    qsizetype deja;
};

}  // namespace foundation

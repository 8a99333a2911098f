#pragma once

#include <QLabel>
#include <QStringList>

namespace caliprog::gui {

// The numbered steps of the load and receive windows, shown whole: the box
// wraps the words at its width and grows to the height they need, in every
// language and at any scaling. A step split over two texts (the second
// begins with blanks) is read as one.
class StepsBox : public QLabel {
    Q_OBJECT
public:
    // width: in average characters of the font, so larger fonts widen it.
    explicit StepsBox(int widthInCharacters, QWidget* parent = nullptr);

    void setSteps(const QStringList& texts);
    // The steps as shown, one a line.
    QStringList steps() const { return text().split(QLatin1Char('\n')); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitHeight();

    int widthInCharacters_;
};

// The steps of texts, a continuation (a text that begins with blanks)
// joined to the step before it.
QStringList JoinedSteps(const QStringList& texts);

}  // namespace caliprog::gui

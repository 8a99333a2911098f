#pragma once

#include <QGroupBox>
#include <QLabel>
#include <array>

namespace caliprog::gui {

// Five lines of the caliper's display for header fields: a name and a
// sample value each.
class HeaderPreview : public QGroupBox {
    Q_OBJECT
public:
    // firstLine: the number of the top line among the ten header lines.
    HeaderPreview(int firstLine, QWidget* parent = nullptr);
    QLabel* nameLine(int k) const { return names_[k]; }
    QLabel* formatLine(int k) const { return formats_[k]; }

private:
    std::array<QLabel*, 5> names_{};
    std::array<QLabel*, 5> formats_{};
};

// The ">" box of the measure display. Tab reaches it, a click does not
// focus it; Enter or Space pages as a click does.
class PageButton : public QLabel {
    Q_OBJECT
public:
    explicit PageButton(QWidget* parent = nullptr);
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// One measure field as the caliper shows it: name, sample value and unit,
// paged on with ">".
class MeasurePreview : public QGroupBox {
    Q_OBJECT
public:
    explicit MeasurePreview(QWidget* parent = nullptr);
    QLabel* nameLine() const { return nameLine_; }
    QLabel* valueLine() const { return valueLine_; }
    QLabel* unitLine() const { return unitLine_; }
    QLabel* pageLabel() const { return pageLabel_; }
    PageButton* pageButton() const { return pageButton_; }

private:
    QLabel* nameLine_;
    QLabel* valueLine_;
    QLabel* unitLine_;
    QLabel* pageLabel_;
    PageButton* pageButton_;
};

}  // namespace caliprog::gui

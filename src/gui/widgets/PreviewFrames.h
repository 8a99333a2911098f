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

// The ">" box of the measure display.
class PageButton : public QLabel {
    Q_OBJECT
public:
    explicit PageButton(QWidget* parent = nullptr);
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// One measure field as the caliper shows it: name, sample value and unit,
// paged on with ">".
class MeasurePreview : public QGroupBox {
    Q_OBJECT
public:
    explicit MeasurePreview(QWidget* parent = nullptr);
    QLabel* nameLine() const { return lblMeasureName_; }
    QLabel* valueLine() const { return lblMeasureValue_; }
    QLabel* unitLine() const { return lblUnit_; }
    QLabel* pageLabel() const { return lblPage_; }
    PageButton* pageButton() const { return Label2_; }

private:
    QLabel* lblMeasureName_;
    QLabel* lblMeasureValue_;
    QLabel* lblUnit_;
    QLabel* lblPage_;
    PageButton* Label2_;
};

}  // namespace caliprog::gui

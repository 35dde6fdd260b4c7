/*
 * Builds a two-tab panel, a data page and a hex page, and refills it from the grid's current cell
 * each time the grid emits CellChanged. ShowCell clears the panel and puts the cell's bytes on the
 * hex page. It then chooses what the data page shows: NULL, an editable text for text-typed
 * columns, converted read-only text for short types, or, for long types, whatever
 * BlobContent::Detect finds (a picture, executable header fields, rich text as plain text, or a
 * caption). The m_filling flag is shared by the editor's textChanged handler and every fill. It
 * keeps fills made in code from being written back to the cell, and it keeps the editor's own
 * write from rebuilding the panel.
 */
#include "data/data_view.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/catalog.h"
#include "data/blob_content.h"
#include "data/data_tree.h"
#include "schema/type_codes.h"
#include "settings/app_settings.h"

namespace {

// The hex view shows the first 256 KB; more would only make the panel slow.
constexpr qsizetype kHexShown = 256 * 1024;

}  // namespace

// Tab 0 is the data page and tab 1 the hex page; DataCaption, HexCaption and every setTabText call
// rely on that order. The data page's stack holds the picture scroll area and the text editor, and
// Clear at the end leaves the editor empty and read-only.
TDataView::TDataView(TDataTree* grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
  setObjectName(QStringLiteral("DataView"));
  setAccessibleName(QStringLiteral("Data view"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName(QStringLiteral("pcDataView"));
  m_tabs->setAccessibleName(QStringLiteral("Data view pages"));
  m_tabs->setTabPosition(QTabWidget::South);
  layout->addWidget(m_tabs);

  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  m_dataPage = new QWidget(m_tabs);
  auto* dataLayout = new QVBoxLayout(m_dataPage);
  dataLayout->setContentsMargins(2, 2, 2, 2);
  m_caption = new QLabel(m_dataPage);
  m_caption->setObjectName(QStringLiteral("lbDataCaption"));
  m_caption->setAccessibleName(QStringLiteral("Data caption"));
  dataLayout->addWidget(m_caption);
  m_stack = new QStackedWidget(m_dataPage);
  dataLayout->addWidget(m_stack, 1);
  m_scroll = new QScrollArea(m_stack);
  m_scroll->setAccessibleName(QStringLiteral("Picture"));
  m_scroll->setAlignment(Qt::AlignCenter);
  m_picture = new QLabel(m_scroll);
  m_picture->setObjectName(QStringLiteral("imgData"));
  m_picture->setAccessibleName(QStringLiteral("Image"));
  m_picture->setAlignment(Qt::AlignCenter);
  m_scroll->setWidget(m_picture);
  // A resizable widget lets the label fill the viewport, so its AlignCenter centres a picture
  // smaller than the view.
  m_scroll->setWidgetResizable(true);
  m_text = new QPlainTextEdit(m_stack);
  m_text->setObjectName(QStringLiteral("edDataText"));
  m_text->setAccessibleName(QStringLiteral("Text"));
  m_text->setFont(fixed);
  m_stack->addWidget(m_scroll);
  m_stack->addWidget(m_text);
  m_tabs->addTab(m_dataPage, QStringLiteral("Data view"));

  m_hexPage = new QWidget(m_tabs);
  auto* hexLayout = new QVBoxLayout(m_hexPage);
  hexLayout->setContentsMargins(2, 2, 2, 2);
  m_hex = new QPlainTextEdit(m_hexPage);
  m_hex->setObjectName(QStringLiteral("edHex"));
  m_hex->setAccessibleName(QStringLiteral("Hex view"));
  m_hex->setReadOnly(true);
  m_hex->setFont(fixed);
  m_hex->setLineWrapMode(QPlainTextEdit::NoWrap);
  hexLayout->addWidget(m_hex);
  m_tabs->addTab(m_hexPage, QStringLiteral("Hex view"));

  // Typing into the text of a TEXT cell changes the cell.
  connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
    // The edit is dropped while the panel fills the editor itself, when no text column is shown
    // (m_textColumn -1), or when the editor is read-only.
    if (m_filling || m_textColumn < 0 || m_text->isReadOnly()) return;
    // The flag stays set during the write so that, if the write makes the grid emit CellChanged,
    // ShowCell returns at once instead of clearing the editor the user is typing in; ToStored
    // reverses the Converted used to fill it.
    m_filling = true;
    m_grid->SetCellText(m_textColumn, m_grid->Model()->ToStored(m_textColumn, m_text->toPlainText()));
    m_filling = false;
  });
  connect(m_grid, &TDataTree::CellChanged, this, &TDataView::ShowCell);
  Clear();
}

QString TDataView::DataCaption() const { return m_tabs->tabText(0); }
QString TDataView::HexCaption() const { return m_tabs->tabText(1); }

// m_filling is set first because clearing the editor emits textChanged, which must not reach the
// cell. The editor is left read-only until ShowCell opens a writable text cell.
void TDataView::Clear() {
  m_filling = true;
  m_textColumn = -1;
  m_text->clear();
  m_text->setReadOnly(true);
  m_hex->clear();
  m_picture->clear();
  m_caption->clear();
  m_tabs->setTabText(0, QStringLiteral("Data view"));
  m_tabs->setTabText(1, QStringLiteral("Hex view"));
  m_stack->setCurrentWidget(m_text);
  m_shown = TShown::Nothing;
  m_filling = false;
}

// The fill runs under m_filling so its own textChanged is ignored; read-only is set after the text
// is in.
void TDataView::ShowText(const QString& text, bool editable) {
  m_filling = true;
  m_text->setPlainText(text);
  m_text->setReadOnly(!editable);
  m_filling = false;
  m_stack->setCurrentWidget(m_text);
}

void TDataView::ShowCell() {
  // A change the text editor made itself is shown already.
  if (m_filling) return;
  Clear();
  const int row = m_grid->CurrentRow();
  const int column = m_grid->CurrentColumn();
  TDataGridModel* model = m_grid->Model();
  // With no current cell, or a column index past the model's columns, the panel stays cleared with
  // m_shown Nothing.
  if (row < 0 || column < 0 || column >= model->Columns().size()) return;
  const TDataColumn& c = model->Columns()[column];
  const bool isNull = model->CellNull(column);
  const QByteArray bytes = model->CellBytes(column, true);  // read here only
  const QString size = QString::number(bytes.size());
  // The hex page is filled for every cell, NULL included, so Hex is the fallback value of m_shown.
  m_filling = true;
  m_hex->setPlainText(BlobContent::HexDump(bytes, kHexShown));
  m_filling = false;
  m_shown = TShown::Hex;
  // Text means a non-binary column whose type code lies in the inclusive range TinyText to
  // LongText.
  const bool textColumn = !c.binary && c.typeCode >= TypeCodes::TinyText && c.typeCode <= TypeCodes::LongText;
  // A NULL cell leaves m_textColumn at -1 and the editor read-only, so a NULL text cell cannot be
  // typed into here.
  if (isNull) {
    m_tabs->setTabText(1, QStringLiteral("NULL"));
    m_caption->setText(QStringLiteral("NULL"));
    m_tabs->setCurrentWidget(m_hexPage);
    return;
  }
  if (textColumn) {
    const QString caption = Catalog::Format("cptTextData", {size});
    m_tabs->setTabText(0, caption);
    m_tabs->setTabText(1, QStringLiteral("Text data"));
    m_caption->setText(caption);
    // Shown through the code-page conversion as the grid shows it; typing goes back.
    ShowText(model->Converted(column, m_grid->DecodeBytes(bytes)), m_grid->Writable());
    // Set only after ShowText, so the fill never sees a column to write to.
    m_textColumn = column;
    m_shown = TShown::Text;
    m_tabs->setCurrentWidget(m_dataPage);
    return;
  }
  // Short types get read-only text on the data page; m_shown stays Hex and the current tab is not
  // changed.
  if (!TDataGridModel::IsLongType(c.typeCode)) {
    // Other cells: their bytes, and the text as the grid shows it.
    m_tabs->setTabText(0, QStringLiteral("Data view"));
    ShowText(model->Converted(column, m_grid->DecodeBytes(bytes)), false);
    return;
  }
  const BlobContent::TDetected detected = BlobContent::Detect(bytes);
  const QString described = BlobContent::Description(detected.code) + QStringLiteral(" (%1 bytes)").arg(size);
  // The hex tab is captioned and brought forward. The decoded bytes go to the data page only when
  // the unknownBlobAsText setting is on, and m_shown stays Hex.
  const auto unrecognised = [&] {
    m_tabs->setTabText(1, Catalog::Format("cptUnrecognizedBinaryData", {size}));
    m_tabs->setCurrentWidget(m_hexPage);
    if (Settings().unknownBlobAsText) ShowText(m_grid->DecodeBytes(bytes), false);
  };
  switch (detected.category) {
    case BlobContent::Unrecognised: unrecognised(); break;
    case BlobContent::Empty:
      m_tabs->setTabText(1, Catalog::Text("cptNullBytesData"));
      m_tabs->setCurrentWidget(m_hexPage);
      break;
    case BlobContent::Archive:
    case BlobContent::Document:
      m_tabs->setTabText(0, described);
      m_caption->setText(described);
      m_shown = TShown::Caption;
      m_tabs->setCurrentWidget(m_dataPage);
      break;
    // The picture is decoded from an in-memory QBuffer. The read is attempted only when
    // ImageComplete accepts the bytes; otherwise, or if decoding fails, the image stays null and
    // the cell falls back to the unrecognised handling with both captions reading "Image".
    case BlobContent::Image: {
      QBuffer buffer;
      buffer.setData(bytes);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer);
      QImage image;
      if (BlobContent::ImageComplete(detected.code, bytes)) image = reader.read();
      if (image.isNull()) {
        m_tabs->setTabText(0, QStringLiteral("Image"));
        m_caption->setText(QStringLiteral("Image"));
        unrecognised();
        break;
      }
      m_picture->setPixmap(QPixmap::fromImage(image));
      m_stack->setCurrentWidget(m_scroll);
      m_tabs->setTabText(0, described);
      m_tabs->setTabText(1, QStringLiteral("Image data"));
      m_caption->setText(described);
      m_shown = TShown::Image;
      m_tabs->setCurrentWidget(m_dataPage);
      break;
    }
    case BlobContent::Executable:
      m_tabs->setTabText(0, described);
      m_caption->setText(described);
      // The header fields come back as lines and are joined with newlines into the read-only
      // editor.
      ShowText(BlobContent::HeaderDump(bytes).join(QLatin1Char('\n')), false);
      m_shown = TShown::Header;
      m_tabs->setCurrentWidget(m_dataPage);
      break;
    case BlobContent::RichText:
      m_tabs->setTabText(0, described);
      m_caption->setText(described);
      ShowText(BlobContent::RichTextToPlain(bytes), false);
      m_shown = TShown::RichText;
      m_tabs->setCurrentWidget(m_dataPage);
      break;
  }
}

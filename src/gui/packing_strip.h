#pragma once
// The strip of pictures under the main view while a packings file is browsed: the packings
// around the one shown, as many as the strip's width holds, each with its number, the one
// shown framed; a click on one shows it. The strip turns a page when the packing shown leaves
// it. Only the pictures in view are drawn, each once while it stays near: a file may hold
// millions of packings.

#include <QCache>
#include <QImage>
#include <QWidget>
#include <functional>

namespace korvallo {

class PackingStrip : public QWidget {
  public:
    // Draws packing n into a picture of the given size.
    using Render = std::function<QImage(long long n, QSize size)>;
    explicit PackingStrip(QWidget* parent);

    // A file of `count` packings, drawn `pictureSize` large: the pictures of the last file go.
    void setPackings(long long count, QSize pictureSize, Render render);
    // The packing shown; the strip turns to its page.
    void setCurrent(long long n);
    long long current() const { return current_; }
    // The pictures drawn so far go: the style of the drawing changed.
    void forgetPictures();
    void setChooseHandler(std::function<void(long long)> handler) {
        onChoose_ = std::move(handler);
    }

    // The packings in view: first() to first() + shown() - 1.
    long long first() const;
    int shown() const;
    // Where packing n's picture lies; empty when it is not in view.
    QRect pictureRect(long long n) const;
    // Pictures drawn since the last setPackings.
    long long picturesDrawn() const { return drawn_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    int perPage() const;
    int labelHeight() const;

    long long count_ = 0;
    long long current_ = 0;
    QSize pictureSize_;
    Render render_;
    std::function<void(long long)> onChoose_;
    QCache<long long, QImage> pictures_;
    long long drawn_ = 0;
};

} // namespace korvallo

#pragma once

#include <QWidget>

namespace JWTFeature {

// The share of the token's lifetime that has passed, as a capsule over a track: red once the
// token has expired, green before.
class JWTLifetimeBar : public QWidget
{
    Q_OBJECT

public:
    explicit JWTLifetimeBar(QWidget *parent = nullptr);

    void setProgress(double progress, bool expired);
    double progress() const { return m_progress; }
    bool isExpired() const { return m_expired; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0;
    bool m_expired = false;
};

} // namespace JWTFeature

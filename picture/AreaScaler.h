#pragma once
// Shrinks a picture that arrives row by row, each target pixel the average of the source area
// it covers, so the source never has to exist whole in memory.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

class TAreaScaler {
public:
    // Rows of source size arrive in Format_RGB32; target is no larger than source on either
    // side. Source and target of the same size pass the rows straight into the target.
    TAreaScaler(QSize source, QSize target);

    // False when the target bitmap could not be allocated.
    bool Valid() const { return !Target_.isNull(); }
    bool Done() const { return RowsIn_ >= Source_.height(); }

    // Room for the next source rows: fills rows with up to count pointers and returns how many.
    int Rows(unsigned char** rows, int count);
    // The first n of the rows last handed out hold pixels now.
    void Take(int n);

    // The target; rows no source row has finished are grey.
    QImage Result();

private:
    // For one axis: which source pixels make each target pixel, and their weights, which add
    // up to one for each target pixel.
    struct TAxis {
        std::vector<int> First, Count, Offset;
        std::vector<std::uint32_t> Weight;
        int Size() const { return int(First.size()); }
    };
    static TAxis Spans(int source, int target, int one);

    bool Direct() const { return Source_ == Target_.size(); }
    void AddRow(const unsigned char* row);
    void FinishRow();

    QSize Source_;
    QImage Target_;
    TAxis Columns_, Lines_;
    int TargetWidth_;
    bool FewColumns_ = false; // at most MaxFewTaps source pixels a target pixel
    bool FewLines_ = false;   // at most MaxFewTaps source rows a target row
    static constexpr int MaxFewTaps = 4;
    std::vector<std::int16_t> Broadcast_; // the column weights, each four times, MaxFewTaps a pixel
    std::vector<unsigned char> Strip_;    // scratch rows libjpeg writes into
    std::size_t StripStride_ = 0;
    std::vector<std::uint16_t> Across_;         // one source row scaled across, value << 8
    std::vector<std::uint16_t> Sum16_, Next16_; // target rows being summed: few lines
    std::vector<std::uint32_t> Sum32_, Next32_; // or many
    int RowsIn_ = 0;
    int RowsOut_ = 0;
};

#pragma once
// Converting and scaling the video renderer's pictures into its 32-bit
// frames. The media graph has no scaler of its own: the layer that decodes
// the pictures installs the scalers (the preview's source installs FFmpeg's
// when it is made). Without them the renderer shows black where the picture
// goes.

#include <cstdint>
#include <memory>

// The formats the video renderer takes, both as top-down rows.
enum class TPictureFormat { YV12, RGB32 };

// One conversion, kept between pictures of the same geometry and target size;
// used by one thread at a time.
class IPictureScaler {
public:
    virtual ~IPictureScaler() = default;
    // Gets ready to convert Width x Height pictures of Format into top-down
    // TargetWidth x TargetHeight BGRA rows; false when it cannot.
    virtual bool Prepare(TPictureFormat format, int width, int height, int targetWidth, int targetHeight) = 0;
    // Converts Rows picture rows from Top on into Target, whose rows are
    // TargetStride bytes apart. Planes point at the first of those rows in
    // each plane with Strides bytes between rows: Y, U and V (each chroma row
    // serving two picture rows) for YV12, the one BGRX plane for RGB32. A
    // picture comes in bands from top to bottom, each after the one above.
    virtual void ScaleRows(const uint8_t* const planes[3], const int strides[3], int top, int rows, uint8_t* target,
                           int targetStride) = 0;
};

// Makes a scaler for each renderer and thread that converts.
class IPictureScalers {
public:
    virtual ~IPictureScalers() = default;
    virtual std::unique_ptr<IPictureScaler> NewScaler() = 0;
};

// The installed scalers, or null.
IPictureScalers* PictureScalers();
// Installs Scalers (null removes them) and returns the previous ones. They
// must outlive their installation and every scaler they made.
IPictureScalers* SetPictureScalers(IPictureScalers* scalers);

// Keeps Scalers (null: none) installed while in scope.
class TPictureScalersScope {
public:
    explicit TPictureScalersScope(IPictureScalers* scalers) : previous_(SetPictureScalers(scalers)) {}
    ~TPictureScalersScope() { SetPictureScalers(previous_); }
    TPictureScalersScope(const TPictureScalersScope&) = delete;
    TPictureScalersScope& operator=(const TPictureScalersScope&) = delete;

private:
    IPictureScalers* previous_;
};

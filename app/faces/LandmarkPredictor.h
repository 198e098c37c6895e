#pragma once

#include <dlib/image_processing/full_object_detection.h>
#include <dlib/image_processing/shape_predictor.h>

#include <vector>

// What dlib's 68-point landmark model is made of, as dlib's own file holds it.
struct LandmarkParts {
    dlib::matrix<float, 0, 1> initialShape;
    std::vector<std::vector<dlib::impl::regression_tree>> forests;
    std::vector<std::vector<unsigned long>> anchors;
    std::vector<std::vector<dlib::vector<float, 2>>> deltas;
};

// dlib's shape predictor run over the parts as they were read: dlib's own
// class would copy the model's 65 MB of trees out of them, so that loading
// held the model twice.
class LandmarkPredictor {
public:
    explicit LandmarkPredictor(LandmarkParts parts) : parts_(std::move(parts)) {}

    // The landmarks of the face in `box`, placed by dlib's own cascade step
    // for step, so that they are dlib::shape_predictor's to the bit.
    template <typename Image>
    [[nodiscard]] dlib::full_object_detection operator()(const Image& image, const dlib::rectangle& box) const
    {
        dlib::matrix<float, 0, 1> shape = parts_.initialShape;
        std::vector<float> pixelValues;
        for (std::size_t cascade = 0; cascade < parts_.forests.size(); ++cascade) {
            dlib::impl::extract_feature_pixel_values(image, box, shape, parts_.initialShape,
                                                     parts_.anchors[cascade], parts_.deltas[cascade], pixelValues);
            unsigned long leaf = 0;
            for (const dlib::impl::regression_tree& tree : parts_.forests[cascade])
                shape += tree(pixelValues, leaf);
        }
        const dlib::point_transform_affine toImage = dlib::impl::unnormalizing_tform(box);
        std::vector<dlib::point> points(std::size_t(shape.size() / 2));
        for (std::size_t k = 0; k < points.size(); ++k)
            points[k] = toImage(dlib::impl::location(shape, k));
        return {box, points};
    }

    [[nodiscard]] const LandmarkParts& parts() const { return parts_; }

private:
    LandmarkParts parts_;
};

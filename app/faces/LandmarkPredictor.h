#pragma once

#include <dlib/image_processing/full_object_detection.h>
#include <dlib/image_processing/shape_predictor.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// dlib's 68-point landmark model run as dlib's shape predictor runs it, over
// numbers left where they were read, a map of the cache file: a face takes
// one of each tree's leaves, so most of the model's 65 MB is never touched,
// where dlib's own class copies it all.
class LandmarkPredictor {
public:
    struct Split {
        std::uint32_t first, second; // the pixels compared
        float threshold;
    };
    // A full tree: split k's children are 2k + 1 and 2k + 2, and the
    // splits.size() + 1 leaves follow, each a change of the whole shape.
    struct Tree {
        std::span<const Split> splits;
        const float* leaves;
    };
    struct Cascade {
        std::vector<unsigned long> anchors; // the shape point each pixel is placed from
        std::vector<dlib::vector<float, 2>> deltas;
        std::vector<Tree> trees;
    };

    // The trees point into `numbers`, which is held for as long as they are.
    LandmarkPredictor(dlib::matrix<float, 0, 1> initialShape, std::vector<Cascade> cascades,
                      std::shared_ptr<const void> numbers)
        : initialShape_(std::move(initialShape)), cascades_(std::move(cascades)), numbers_(std::move(numbers))
    {
    }

    // The landmarks of the face in `box`, by dlib's own steps and in its
    // order of arithmetic, so that they are dlib::shape_predictor's to the bit.
    template <typename Image>
    [[nodiscard]] dlib::full_object_detection operator()(const Image& image, const dlib::rectangle& box) const
    {
        dlib::matrix<float, 0, 1> shape = initialShape_;
        std::vector<float> pixels;
        for (const Cascade& cascade : cascades_) {
            dlib::impl::extract_feature_pixel_values(image, box, shape, initialShape_, cascade.anchors,
                                                     cascade.deltas, pixels);
            for (const Tree& tree : cascade.trees)
                add(shape, leafOf(tree, pixels));
        }
        const dlib::point_transform_affine toImage = dlib::impl::unnormalizing_tform(box);
        std::vector<dlib::point> points(std::size_t(shape.size() / 2));
        for (std::size_t k = 0; k < points.size(); ++k)
            points[k] = toImage(dlib::impl::location(shape, k));
        return {box, points};
    }

private:
    [[nodiscard]] const float* leafOf(const Tree& tree, const std::vector<float>& pixels) const
    {
        std::size_t k = 0;
        while (k < tree.splits.size()) {
            const Split& split = tree.splits[k];
            k = pixels[split.first] - pixels[split.second] > split.threshold ? 2 * k + 1 : 2 * k + 2;
        }
        return tree.leaves + (k - tree.splits.size()) * std::size_t(initialShape_.size());
    }

    static void add(dlib::matrix<float, 0, 1>& shape, const float* change)
    {
        for (long k = 0; k < shape.size(); ++k)
            shape(k) += change[k];
    }

    dlib::matrix<float, 0, 1> initialShape_;
    std::vector<Cascade> cascades_;
    std::shared_ptr<const void> numbers_;
};

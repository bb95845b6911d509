// The receiver's track on one canvas above a map. Positions are kept in typed arrays in web-mercator metres;
// a new position draws only its own mark, a redraw of the view draws at most one mark per small cell of pixels
// (marks are wider than a cell, so the track looks the same), all in one path. Without map
// tiles a latitude/longitude grid is drawn under the marks, its labels clear of what the page lays over the map.
var Track = (function () {
  var EARTH_RADIUS = 6378137, DEG = Math.PI / 180, MAX_MERCATOR_LAT = 85.05112878;
  var INITIAL_CAPACITY = 4096, MARK_RADIUS = 3, CELL_PIXELS = 3, GRID_LINES_WANTED = 6;
  var LABEL_HEIGHT = 12, LABEL_GAP = 2, LABEL_BOTTOM = 4;
  var GRID_STEPS = [1e-5, 2e-5, 5e-5, 1e-4, 2e-4, 5e-4, 1e-3, 2e-3, 5e-3, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5,
                    1, 2, 5, 10, 15, 30];

  function mercatorX(lon) { return lon * DEG * EARTH_RADIUS; }
  function mercatorY(lat) {
    lat = Math.max(-MAX_MERCATOR_LAT, Math.min(MAX_MERCATOR_LAT, lat));
    return EARTH_RADIUS * Math.log(Math.tan(Math.PI / 4 + lat * DEG / 2));
  }
  function latitudeOf(y) { return (2 * Math.atan(Math.exp(y / EARTH_RADIUS)) - Math.PI / 2) / DEG; }

  function overlaps(a, b) { return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom; }

  // view() gives the visible area: {left, top (mercator metres), res (metres per pixel), width, height}; the
  // elements that `covers` (a selector) finds lie over the map, and the grid's labels keep clear of them.
  function create(container, view, covers) {
    var canvas = document.createElement('canvas');
    canvas.style.cssText = 'position:absolute;left:0;top:0;pointer-events:none;z-index:999';
    container.appendChild(canvas);
    var context = canvas.getContext('2d');
    var xs = new Float64Array(INITIAL_CAPACITY), ys = new Float64Array(INITIAL_CAPACITY), count = 0;
    var lastLon = NaN, lastLat = NaN, grid = false, redrawPending = false, labels = [];
    var timing = {addMs: 0, redrawMs: 0, redraws: 0, draws: 0};

    function grow() {
      var nx = new Float64Array(xs.length * 2), ny = new Float64Array(ys.length * 2);
      nx.set(xs); ny.set(ys); xs = nx; ys = ny;
    }
    // Marks go into one path, filled and outlined once.
    function beginMarks() {
      context.fillStyle = '#d62020';
      context.strokeStyle = '#ffffff';
      context.lineWidth = 1;
      context.beginPath();
    }
    function mark(px, py) {
      context.moveTo(px + MARK_RADIUS, py);
      context.arc(px, py, MARK_RADIUS, 0, 2 * Math.PI);
    }
    function endMarks() {
      context.fill();
      context.stroke();
    }
    // The covering elements' boxes in the canvas's pixels.
    function coveredAreas() {
      var origin = canvas.getBoundingClientRect(), areas = [];
      if (!covers) return areas;
      document.querySelectorAll(covers).forEach(function (element) {
        var r = element.getBoundingClientRect();
        if (r.width > 0 && r.height > 0) {
          areas.push({left: r.left - origin.left, top: r.top - origin.top, right: r.right - origin.left,
                      bottom: r.bottom - origin.top});
        }
      });
      return areas;
    }
    // Moves a label's box by `away` past each area that covers it; null when that takes it out of the view.
    function clearOf(box, areas, away, v) {
      for (var moves = 0; moves <= areas.length; ++moves) {
        var cover = areas.filter(function (area) { return overlaps(box, area); })[0];
        if (!cover) return box;
        box = away(box, cover);
        if (box.top < 0 || box.left >= v.width) return null;
      }
      return null;
    }
    // A label that would run into one already drawn (lines close together in a small view) is left out.
    function drawLabel(text, box, axis, areas, away, v) {
      box = clearOf(box, areas, away, v);
      if (!box) return;
      var origin = canvas.getBoundingClientRect();
      var placed = {axis: axis, left: box.left + origin.left, top: box.top + origin.top, right: box.right + origin.left,
                    bottom: box.bottom + origin.top};
      if (labels.some(function (label) { return overlaps(label, placed); })) return;
      context.fillText(text, box.left, box.bottom);
      labels.push(placed);
    }
    // Longitude labels go up above a cover, latitude labels right of it.
    function above(box, cover) {
      return {left: box.left, right: box.right, top: cover.top - LABEL_GAP - LABEL_HEIGHT, bottom: cover.top - LABEL_GAP};
    }
    function rightOf(box, cover) {
      var width = box.right - box.left;
      return {left: cover.right + LABEL_GAP, right: cover.right + LABEL_GAP + width, top: box.top, bottom: box.bottom};
    }
    function drawGrid(v) {
      var west = v.left / (DEG * EARTH_RADIUS), east = (v.left + v.width * v.res) / (DEG * EARTH_RADIUS);
      var north = latitudeOf(v.top), south = latitudeOf(v.top - v.height * v.res);
      var span = Math.max(east - west, north - south), step = GRID_STEPS[GRID_STEPS.length - 1];
      for (var i = 0; i < GRID_STEPS.length; ++i) {
        if (span / GRID_STEPS[i] <= GRID_LINES_WANTED * 2) { step = GRID_STEPS[i]; break; }
      }
      var decimals = Math.max(0, Math.ceil(-Math.log10(step)));
      context.strokeStyle = '#b8c4d0';
      context.fillStyle = '#52606d';
      context.lineWidth = 1;
      context.font = '10px sans-serif';
      context.textBaseline = 'bottom';
      var areas = coveredAreas(), text, width;
      for (var lon = Math.ceil(west / step) * step; lon <= east; lon += step) {
        var x = Math.round((mercatorX(lon) - v.left) / v.res) + 0.5;
        context.beginPath(); context.moveTo(x, 0); context.lineTo(x, v.height); context.stroke();
        text = lon.toFixed(decimals) + '\u00b0';
        width = context.measureText(text).width;
        drawLabel(text, {left: x + LABEL_GAP, right: x + LABEL_GAP + width, top: v.height - LABEL_BOTTOM - LABEL_HEIGHT,
                         bottom: v.height - LABEL_BOTTOM}, 'lon', areas, above, v);
      }
      for (var lat = Math.ceil(south / step) * step; lat <= north; lat += step) {
        var y = Math.round((v.top - mercatorY(lat)) / v.res) + 0.5;
        context.beginPath(); context.moveTo(0, y); context.lineTo(v.width, y); context.stroke();
        text = lat.toFixed(decimals) + '\u00b0';
        width = context.measureText(text).width;
        drawLabel(text, {left: LABEL_GAP, right: LABEL_GAP + width, top: y - LABEL_GAP - LABEL_HEIGHT, bottom: y - LABEL_GAP},
                  'lat', areas, rightOf, v);
      }
    }
    function redraw() {
      redrawPending = false;
      var start = performance.now(), v = view();
      if (canvas.width !== v.width || canvas.height !== v.height) { canvas.width = v.width; canvas.height = v.height; }
      context.clearRect(0, 0, v.width, v.height);
      labels = [];
      if (grid) drawGrid(v);
      // Newest first, so that where marks share a cell the newest is the one drawn.
      var columns = Math.ceil(v.width / CELL_PIXELS);
      var taken = new Uint8Array(columns * Math.ceil(v.height / CELL_PIXELS));
      beginMarks();
      for (var i = count - 1; i >= 0; --i) {
        var px = Math.round((xs[i] - v.left) / v.res), py = Math.round((v.top - ys[i]) / v.res);
        if (px < 0 || py < 0 || px >= v.width || py >= v.height) continue;
        var cell = Math.floor(py / CELL_PIXELS) * columns + Math.floor(px / CELL_PIXELS);
        if (taken[cell]) continue;
        taken[cell] = 1;
        mark(px, py);
      }
      endMarks();
      timing.redrawMs = performance.now() - start;
      ++timing.redraws;
      ++timing.draws;
    }
    function scheduleRedraw() {
      if (redrawPending) return;
      redrawPending = true;
      requestAnimationFrame(redraw);
    }
    return {
      add: function (lon, lat) {
        var start = performance.now();
        if (count === xs.length) grow();
        xs[count] = mercatorX(lon); ys[count] = mercatorY(lat); ++count;
        lastLon = lon; lastLat = lat;
        if (!redrawPending) {
          var v = view();
          beginMarks();
          mark(Math.round((xs[count - 1] - v.left) / v.res), Math.round((v.top - ys[count - 1]) / v.res));
          endMarks();
          ++timing.draws;
        }
        timing.addMs = performance.now() - start;
      },
      clear: function () { count = 0; lastLon = lastLat = NaN; scheduleRedraw(); },
      setGrid: function (on) { grid = on; scheduleRedraw(); },
      scheduleRedraw: scheduleRedraw,
      redrawNow: redraw,
      // What the program's tests and benchmark read back: `draws` counts every drawing on the canvas (a new
      // position's own mark, a redraw of the view), `redraws` the latter.
      state: function () {
        return {count: count, lon: lastLon, lat: lastLat, grid: grid, labels: labels, addMs: timing.addMs,
                redrawMs: timing.redrawMs, redraws: timing.redraws, draws: timing.draws};
      }
    };
  }

  // A map of its own for pages whose map library could not be loaded: drag to pan, wheel to zoom.
  function plainView(element, lon, lat, zoom) {
    var ZOOM0_RES = 2 * Math.PI * EARTH_RADIUS / 256, MAX_ZOOM = 20;
    var cx = mercatorX(lon), cy = mercatorY(lat), dragging = null, track = null;
    function res() { return ZOOM0_RES / Math.pow(2, zoom); }
    function area() {
      var w = element.clientWidth, h = element.clientHeight, r = res();
      return {left: cx - w / 2 * r, top: cy + h / 2 * r, res: r, width: w, height: h};
    }
    element.addEventListener('mousedown', function (e) { dragging = {x: e.clientX, y: e.clientY}; });
    window.addEventListener('mouseup', function () { dragging = null; });
    window.addEventListener('mousemove', function (e) {
      if (!dragging) return;
      cx -= (e.clientX - dragging.x) * res(); cy += (e.clientY - dragging.y) * res();
      dragging = {x: e.clientX, y: e.clientY};
      track.scheduleRedraw();
    });
    element.addEventListener('wheel', function (e) {
      zoom = Math.max(0, Math.min(MAX_ZOOM, zoom + (e.deltaY < 0 ? 1 : -1)));
      track.scheduleRedraw();
      e.preventDefault();
    });
    window.addEventListener('resize', function () { track.scheduleRedraw(); });
    return {
      area: area,
      attach: function (t) { track = t; },
      centre: function (lonNew, latNew) { cx = mercatorX(lonNew); cy = mercatorY(latNew); track.scheduleRedraw(); }
    };
  }

  function mercator(lon, lat) { return [mercatorX(lon), mercatorY(lat)]; }

  // centre(lon, lat) at most once per frame, on the newest position, however many markers arrive in between (a
  // track held back while the page loaded comes in one script).
  function oncePerFrame(centre) {
    var pending = null;
    function centreOnPending() {
      var position = pending;
      pending = null;
      centre(position[0], position[1]);
    }
    return function (lon, lat) {
      if (pending === null) requestAnimationFrame(centreOnPending);
      pending = [lon, lat];
    };
  }

  return {create: create, plainView: plainView, mercator: mercator, oncePerFrame: oncePerFrame};
})();

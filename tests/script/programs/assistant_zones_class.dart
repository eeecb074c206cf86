enum Zone { recovery, endurance, tempo, threshold, vo2max }

abstract class ZoneModel {
  const ZoneModel();

  Zone zoneFor(double value);

  String describe(double value) => 'Zone ${zoneFor(value).index + 1}';
}

class HeartRateZones extends ZoneModel implements Comparable<HeartRateZones> {
  static const int defaultMax = 190;
  static int created = 0;

  final int maxHr;
  final List<double> _bounds;

  HeartRateZones(this.maxHr, {List<double>? bounds})
      : _bounds = bounds ?? const [0.6, 0.7, 0.8, 0.9],
        super() {
    created++;
  }

  HeartRateZones.standard() : this(defaultMax);

  factory HeartRateZones.fromMap(Map<String, dynamic> map) {
    final max = map['max'] as int? ?? defaultMax;
    return HeartRateZones(max);
  }

  int get zoneCount => _bounds.length + 1;

  set firstBound(double value) {
    _bounds[0] = value;
  }

  @override
  Zone zoneFor(double value) {
    final ratio = value / maxHr;
    for (var i = 0; i < _bounds.length; i++) {
      if (ratio < _bounds[i]) return Zone.values[i];
    }
    return Zone.vo2max;
  }

  bool operator ==(Object other) => other is HeartRateZones && other.maxHr == maxHr;

  int get hashCode => maxHr.hashCode;

  HeartRateZones operator +(int beats) => HeartRateZones(maxHr + beats);

  @override
  int compareTo(HeartRateZones other) => maxHr.compareTo(other.maxHr);

  @override
  String toString() => 'HeartRateZones(max: $maxHr)';
}

Future<dynamic> main() async {
  final zones = HeartRateZones.fromMap({'max': 185});
  final samples = [120.0, 140.5, 150, 171, 180];
  final counts = <Zone, int>{};
  for (final s in samples) {
    final zone = zones.zoneFor(s.toDouble());
    counts[zone] = (counts[zone] ?? 0) + 1;
  }
  switch (zones.zoneFor(160)) {
    case Zone.recovery:
    case Zone.endurance:
      logger.log('easy');
      break;
    case Zone.tempo:
      logger.log('tempo');
      break;
    default:
      logger.log('hard');
  }
  return {
    for (final e in counts.entries) e.key.name: e.value,
    'zones': zones.zoneCount,
    'bigger': (zones + 5).toString(),
  };
}
